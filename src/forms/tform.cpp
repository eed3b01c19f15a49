// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tform.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#if defined(SUDOKU_BOARD_XCB) && QT_CONFIG(xcb)
#include <cstdlib>
#include <xcb/xcb.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace forms {

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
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
        applyFixedBorder();
#endif
    }
    return QWidget::event(event);
}

// X11 has no "fixed but maximisable" border. A fixed size (minimum = maximum) makes most window
// managers drop maximise, and they ignore or misread Motif hints. So the window stays formally
// resizable, but only in steps of a whole desktop: no drag can reach another permitted size,
// while maximise is still offered. The limits are lifted while maximised.
void TForm::applyFixedBorder()
{
#ifndef Q_OS_WIN
    const QSize step = screen()->virtualSize();
    // The widget's setters, not the QWindow's: every widget constraint change rewrites all size
    // hints of the native window from the widget's own values. They reach the window manager
    // only once the native window exists, which is why this runs when the window is shown.
    setBaseSize(m_normalSize);
    setSizeIncrement(step);
    setMinimumSize(m_normalSize);
    // Exactly one step: a tighter maximum fits no base + n * step and some managers then refuse
    // to resize or maximise at all; none lets keyboard resizing grow the window without bound.
    setMaximumSize(m_normalSize + step);
    m_limitsDropped = false;
#endif
}

void TForm::releaseFixedBorder()
{
    setSizeIncrement(QSize());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_limitsDropped = true;
    // Some managers enlarge the window before they announce the maximised state.
    m_grownSinceRelease = size() != m_normalSize;
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_normalSize.isEmpty())
        return;
#ifndef Q_OS_WIN
    if (isMaximized() && !m_limitsDropped) {
        releaseFixedBorder();
        // Some managers (kwin) fit the maximised size to the hints they had when maximising and
        // keep it when the hints change: if the window is still at its normal size once the
        // lifted limits have reached the manager, it has to maximise once more.
        QTimer::singleShot(100, this, [this] {
            if (isMaximized() && m_limitsDropped && size() == m_normalSize)
                askForMaximizedAgain();
        });
    }
#endif
}

// Qt drops a setWindowState() with the state the window already has, and kwin ignores a request
// to maximise what is maximised already: so this asks the window manager itself, as a taskbar
// would, to restore and maximise again. The restore leaves the size as it is (still the normal
// one), so the limits stay lifted.
void TForm::askForMaximizedAgain()
{
#if defined(SUDOKU_BOARD_XCB) && QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto atom = [connection](const char *name) {
        const auto cookie = xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    };
    const auto window = xcb_window_t(winId());
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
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

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_limitsDropped)
        return;
    if (event->size() != m_normalSize) {
        m_grownSinceRelease = true;
        return;
    }
    // Back at the normal size. Not on the state change alone: putting the limits back while
    // the window is still large makes Qt ask for a resize of its own, and some managers then
    // lose the position; and some restore without a state change Qt reports.
    if (m_grownSinceRelease)
        applyFixedBorder();
}

} // namespace forms
