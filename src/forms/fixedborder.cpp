// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/fixedborder.h"
#include "forms/singleborder.h"
#include "forms/tform.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace forms {

namespace {

// How long the window manager's events must have been quiet before the border is decided, and
// how often an unwanted size is answered while the manager keeps it.
constexpr int settleMs = 100;
constexpr int askAgainMs = 250;
constexpr int normalSizeAsks = 20;

// Qt's own view, where no X11 window manager is reached.
class QtWindowManager : public FixedBorder::WindowManager
{
public:
    explicit QtWindowManager(QWidget *window)
        : m_window(window)
    {
    }

    bool isMaximized() const override
    {
        return m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    void sendHints() override { }
    void askForGeometry(QPoint position, QSize size, bool moved) override
    {
        m_window->resize(size);
        if (moved)
            m_window->move(position);
    }
    void askForMaximizedAgain() override { }

private:
    QWidget *m_window;
};

} // namespace

void prepareSingleBorder(TForm &)
{
}

void holdSingleBorder(TForm &form)
{
    new FixedBorder(&form);
}

FixedBorder::FixedBorder(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_normalSize(window->size())
    , m_normalPosition(window->pos())
{
#ifdef SUDOKU_BOARD_XCB
    m_manager = x11WindowManager(window);
#endif
    if (!m_manager)
        m_manager = std::make_unique<QtWindowManager>(window);
    m_sync.setSingleShot(true);
    connect(&m_sync, &QTimer::timeout, this, &FixedBorder::decide);
    window->installEventFilter(this);
    hold();
}

FixedBorder::~FixedBorder() = default;

bool FixedBorder::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
        // At once, so that the manager sees the lifted limits as early as it can; everything
        // else waits until its events are over.
        if (m_window->isMaximized() && m_held)
            release();
        m_sync.start(settleMs);
        break;
    case QEvent::Resize:
    case QEvent::Move:
        m_sync.start(settleMs);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FixedBorder::hold()
{
    const QSize step = m_window->screen()->virtualSize();
    // The widget's setters, not the QWindow's: every widget constraint change rewrites all size
    // hints of the native window from the widget's own values. They reach the window manager
    // only once the native window exists, which is why this starts when the window is shown.
    m_window->setBaseSize(m_normalSize);
    m_window->setSizeIncrement(step);
    m_window->setMinimumSize(m_normalSize);
    // Exactly one step: a tighter maximum fits no base + n * step and some managers then refuse
    // to resize or maximise at all; without one, keyboard resizing grows the window without
    // bound (icewm). The one step it can still take is answered in decide().
    m_window->setMaximumSize(m_normalSize + step);
    m_held = true;
    m_manager->sendHints();
}

void FixedBorder::release()
{
    m_window->setSizeIncrement(QSize());
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_held = false;
    m_manager->sendHints();
}

// Decided from what the window manager shows once its events are over, never from their order:
// managers differ in whether the new size or the new state comes first, and Qt does not see
// every state change. So the limits are back exactly when the window is not maximised and has
// its normal size, whatever happened before.
void FixedBorder::decide()
{
    if (m_manager->isMaximized()) {
        m_normalSizeAsked = 0;
        if (m_held)
            release();
        // kwin fits the maximised size to the hints it had when maximising and keeps it when
        // they change: now that the lifted limits have reached it, it has to maximise again.
        if (m_window->size() == m_normalSize && !m_maximizeAskedAgain) {
            m_maximizeAskedAgain = true;
            m_manager->askForMaximizedAgain();
        }
        return;
    }
    m_maximizeAskedAgain = false;
    if (m_window->isMinimized())
        return;
    if (m_window->size() == m_normalSize) {
        m_normalSizeAsked = 0;
        m_normalPosition = m_window->pos();
        if (!m_held)
            hold();
        return;
    }
    // Not maximised, at another size (and a manager that keeps windows on the screen may have
    // moved it). Managers ignore the request while they run a resize of their own and put their
    // size back when it ends: ask until it holds, a bounded number of times so as not to fight
    // a manager that insists.
    if (m_normalSizeAsked < normalSizeAsks) {
        ++m_normalSizeAsked;
        m_manager->askForGeometry(
            m_normalPosition, m_normalSize, m_window->pos() != m_normalPosition);
        m_sync.start(askAgainMs);
    }
}

} // namespace forms
