// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tform.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <iterator>

#if defined(SUDOKU_BOARD_XCB) && QT_CONFIG(xcb)
#define SUDOKU_BOARD_X11
#include <cstdlib>
#include <xcb/xcb.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace forms {

namespace {

// How long the window manager's events must have been quiet before the border is decided, and
// how often an unwanted size is answered while the manager keeps it.
constexpr int settleMs = 100;
constexpr int askAgainMs = 250;
constexpr int normalSizeAsks = 20;

#ifdef SUDOKU_BOARD_X11
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}
#endif

} // namespace

bool RequireDerivedFormResource = false;

void loadFormLayout(TForm &form, const char *className)
{
    if (!form.loadLayout() && RequireDerivedFormResource)
        throw EResNotFound(std::string(className) + " has no layout description");
}

TForm::TForm(Creation)
{
    m_sync.setSingleShot(true);
    connect(&m_sync, &QTimer::timeout, this, &TForm::syncFixedBorder);
}

void TForm::setPosition(QPoint position)
{
    m_position = position;
    // move() places the outer frame's corner; setGeometry() would place the client area.
    move(position);
}

void TForm::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
#ifdef Q_OS_WIN
    // With this hint Qt creates the window with the thin dialog frame and places that frame
    // itself. Taking the sizing frame away after creation would resize the frame around the
    // client area and leave the window off its place. The hint also drops the maximise box,
    // which event() puts back.
    const Qt::WindowFlags single = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint;
    if (style == bsSingle)
        setWindowFlags(single);
#endif
}

bool TForm::event(QEvent *event)
{
    if (event->type() == QEvent::Show && m_borderStyle == bsSingle && m_normalSize.isEmpty()) {
        m_normalSize = size();
        m_normalPosition = pos();
#ifdef Q_OS_WIN
        if (QGuiApplication::platformName() == QLatin1String("windows")) {
            // The maximise box changes no frame size.
            const auto hwnd = reinterpret_cast<HWND>(winId());
            SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_MAXIMIZEBOX);
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            // Qt places the frame off to the left by the width of the invisible sizing border
            // of Windows 10, which a frame without sizing border does not have. Placed again
            // through Qt, by the client area, before Qt shows the window where it has it.
            if (testAttribute(Qt::WA_Moved)) {
                RECT frame {};
                POINT client {0, 0};
                GetWindowRect(hwnd, &frame);
                ClientToScreen(hwnd, &client);
                setGeometry(QRect(
                    m_position + QPoint(client.x - frame.left, client.y - frame.top), size()));
            }
        }
#else
        holdFixedBorder();
#endif
    }
    return QWidget::event(event);
}

// X11 has no "fixed but maximisable" border. A fixed size (minimum = maximum) makes most window
// managers drop maximise, and they ignore or misread Motif hints. So the window stays formally
// resizable, but only in steps of a whole desktop: no drag can reach another permitted size,
// while maximise is still offered. The limits are lifted while maximised. What the steps cannot
// stop (a keyboard resize moves by one whole step, any program may resize the window) is
// answered by asking for the normal size again.
void TForm::holdFixedBorder()
{
    const QSize step = screen()->virtualSize();
    // The widget's setters, not the QWindow's: every widget constraint change rewrites all size
    // hints of the native window from the widget's own values. They reach the window manager
    // only once the native window exists, which is why this runs when the window is shown.
    setBaseSize(m_normalSize);
    setSizeIncrement(step);
    setMinimumSize(m_normalSize);
    // Exactly one step: a tighter maximum fits no base + n * step and some managers then refuse
    // to resize or maximise at all; without one, keyboard resizing grows the window without
    // bound (icewm). The one step it can still take is answered in syncFixedBorder().
    setMaximumSize(m_normalSize + step);
    m_held = true;
    sendHints();
}

void TForm::releaseFixedBorder()
{
    setSizeIncrement(QSize());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_held = false;
    sendHints();
}

// Qt writes the hints into its output buffer and sends it only when it next handles events
// from the X server: after a restore there may be none until the pointer enters the window,
// and the manager then starts the user's drag with the old hints.
void TForm::sendHints()
{
#ifdef SUDOKU_BOARD_X11
    if (xcb_connection_t *connection = x11Connection())
        xcb_flush(connection);
#endif
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
#ifndef Q_OS_WIN
    if (event->type() != QEvent::WindowStateChange || m_normalSize.isEmpty())
        return;
    // At once, so that the manager sees the lifted limits as early as it can; everything else
    // waits until its events are over.
    if (isMaximized() && m_held)
        releaseFixedBorder();
    m_sync.start(settleMs);
#endif
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
#ifndef Q_OS_WIN
    if (!m_normalSize.isEmpty())
        m_sync.start(settleMs);
#endif
}

void TForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
#ifndef Q_OS_WIN
    if (!m_normalSize.isEmpty())
        m_sync.start(settleMs);
#endif
}

// Decided from what the window manager shows once its events are over, never from their order:
// managers differ in whether the new size or the new state comes first, and Qt does not see
// every state change. So the limits are back exactly when the window is not maximised and has
// its normal size, whatever happened before.
void TForm::syncFixedBorder()
{
    if (maximizedByWindowManager()) {
        m_normalSizeAsked = 0;
        if (m_held)
            releaseFixedBorder();
        // kwin fits the maximised size to the hints it had when maximising and keeps it when
        // they change: now that the lifted limits have reached it, it has to maximise again.
        if (size() == m_normalSize && !m_maximizeAskedAgain) {
            m_maximizeAskedAgain = true;
            askForMaximizedAgain();
        }
        return;
    }
    m_maximizeAskedAgain = false;
    if (isMinimized())
        return;
    if (size() == m_normalSize) {
        m_normalSizeAsked = 0;
        m_normalPosition = pos();
        if (!m_held)
            holdFixedBorder();
        return;
    }
    // Not maximised, at another size (and a manager that keeps windows on the screen may have
    // moved it). Managers ignore the request while they run a resize of their own and put their
    // size back when it ends: ask until it holds, a bounded number of times so as not to fight
    // a manager that insists.
    if (m_normalSizeAsked < normalSizeAsks) {
        ++m_normalSizeAsked;
        askForNormalGeometry();
        m_sync.start(askAgainMs);
    }
}

bool TForm::maximizedByWindowManager() const
{
#ifdef SUDOKU_BOARD_X11
    // The property itself rather than Qt's copy of it: Qt 6.4 misses its deletion, which is
    // how fluxbox restores. Maximised in one direction only (openbox's middle button) counts
    // too: the window is meant to grow then.
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_atom_t maximized[] = {atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
            atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
            atom(connection, "_NET_WM_STATE_FULLSCREEN")};
        const auto cookie = xcb_get_property(connection, false, xcb_window_t(winId()),
            atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
        if (!reply)
            return false;
        const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        const bool result = std::any_of(states, states + count, [&maximized](xcb_atom_t state) {
            return std::find(std::begin(maximized), std::end(maximized), state)
                != std::end(maximized);
        });
        free(reply);
        return result;
    }
#endif
    return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void TForm::askForNormalGeometry()
{
    const bool moved = pos() != m_normalPosition;
#ifdef SUDOKU_BOARD_X11
    // Qt's resize() would send the position it has, and its move() the size it has; and a
    // request without a position leaves the window where it is.
    if (xcb_connection_t *connection = x11Connection()) {
        const qreal ratio = devicePixelRatioF();
        const auto native = [ratio](int value) { return uint32_t(qRound(value * ratio)); };
        // With the north-west gravity Qt sets, the position is the frame's corner.
        const uint32_t values[] = {native(m_normalPosition.x()), native(m_normalPosition.y()),
            native(m_normalSize.width()), native(m_normalSize.height())};
        const uint16_t size = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        if (moved)
            xcb_configure_window(connection, xcb_window_t(winId()),
                XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | size, values);
        else
            xcb_configure_window(connection, xcb_window_t(winId()), size, values + 2);
        xcb_flush(connection);
        return;
    }
#endif
    resize(m_normalSize);
    if (moved)
        move(m_normalPosition);
}

// Qt drops a setWindowState() with the state the window already has, and kwin ignores a request
// to maximise what is maximised already: so this asks the window manager itself, as a taskbar
// would, to restore and maximise again. Both requests reach it at once, before the border is
// decided again.
void TForm::askForMaximizedAgain()
{
#ifdef SUDOKU_BOARD_X11
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto window = xcb_window_t(winId());
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "_NET_WM_STATE");
    message.data.data32[1] = atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1; // from an ordinary application
    for (const uint32_t action : {0u, 1u}) { // _NET_WM_STATE_REMOVE, then _NET_WM_STATE_ADD
        message.data.data32[0] = action;
        xcb_send_event(connection, false, geometry->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&message));
    }
    xcb_flush(connection);
    free(geometry);
#endif
}

} // namespace forms
