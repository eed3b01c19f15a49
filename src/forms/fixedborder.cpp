// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/fixedborder.h"
#include "forms/tform.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace forms {

Q_LOGGING_CATEGORY(lcFixedBorder, "sudoku.fixedborder", QtWarningMsg)

namespace {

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
    void askForGeometry(QPoint position, QSize size) override
    {
        m_window->resize(size);
        m_window->move(position);
    }
    bool askForMaximizedAgain() override { return false; }

private:
    QWidget *m_window;
};

} // namespace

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
    m_manager = x11WindowManager(window, *this);
#endif
    if (!m_manager)
        m_manager = std::make_unique<QtWindowManager>(window);
    window->installEventFilter(this);
    hold();
}

FixedBorder::~FixedBorder() = default;

void FixedBorder::maximizedAgain()
{
    m_maximizingAgain = false;
    decideSoon("maximised again");
}

bool FixedBorder::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
        decideSoon("state");
        break;
    case QEvent::Resize:
    case QEvent::Move:
        m_geometryChanged = true;
        decideSoon(event->type() == QEvent::Resize ? "resize" : "move");
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Managers differ in whether the new size or the new state comes first.
void FixedBorder::decideSoon(const char *why)
{
    qCDebug(lcFixedBorder) << why << m_window->pos() << m_window->size();
    if (m_decisionPosted)
        return;
    m_decisionPosted = true;
    QMetaObject::invokeMethod(this, &FixedBorder::decide, Qt::QueuedConnection);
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
    m_held = true;
    m_manager->sendHints();
}

void FixedBorder::release()
{
    m_window->setSizeIncrement(QSize());
    m_held = false;
    m_manager->sendHints();
}

// Decided from what the window manager shows, never from the order of its events: the limits
// are back exactly when the window is not maximised and has its normal size, whatever happened
// before.
void FixedBorder::decide()
{
    m_decisionPosted = false;
    if (m_maximizingAgain)
        return;
    const bool geometryChanged = std::exchange(m_geometryChanged, false);
    const QSize size = m_window->size();
    if (m_manager->isMaximized()) {
        if (!m_maximized)
            m_maximizedSizeAwaited = true;
        m_maximized = true;
        if (m_held)
            release();
        if (size != m_normalSize) {
            m_maximizedSizeAwaited = false;
        } else if (m_maximizedSizeAwaited && geometryChanged) {
            // kwin fits the maximised size to the hints it had when maximising (it only moves
            // the window), and keeps it when they change: now that the lifted limits have
            // reached it, it has to maximise again, once: where the normal size is the whole
            // screen, the second maximised size is the normal one too. The others send the
            // maximised size first.
            qCDebug(lcFixedBorder) << "maximised at the normal size: maximise again";
            m_maximizedSizeAwaited = false;
            m_maximizingAgain = m_manager->askForMaximizedAgain();
        }
        return;
    }
    m_maximized = false;
    m_maximizedSizeAwaited = false;
    if (m_window->isMinimized())
        return;
    if (size == m_normalSize) {
        m_normalPosition = m_window->pos();
        if (!m_held)
            hold();
        return;
    }
    // fluxbox answers another program's move (_NET_MOVERESIZE_WINDOW, as pagers send) by also
    // growing the window by its frame: that place is kept, only the size is fixed. Neither a
    // size the hints permit (a whole step larger) nor a restore (before hold()) passes for it.
    const QSize frame = m_window->frameGeometry().size() - size;
    const QSize grown = size - m_normalSize;
    if (m_held && grown.width() >= 0 && grown.height() >= 0 && grown.width() <= frame.width()
        && grown.height() <= frame.height())
        m_normalPosition = m_window->pos();
    // Not maximised, at another size (and a manager that keeps windows on the screen may have
    // moved it). Every size the manager shows after this one is answered again.
    qCDebug(lcFixedBorder) << "asking for" << m_normalPosition << m_normalSize;
    m_manager->askForGeometry(m_normalPosition, m_normalSize);
}

} // namespace forms
