// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The fixed border's X11 window manager: read and asked directly, where Qt's view of the
// window lags behind or Qt's requests say too much.
#include "forms/fixedborder.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <xcb/xcb.h>

namespace forms {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

class X11WindowManager : public FixedBorder::WindowManager, public QAbstractNativeEventFilter
{
public:
    X11WindowManager(QWidget *window, FixedBorder &border, xcb_connection_t *connection)
        : m_window(window)
        , m_border(border)
        , m_connection(connection)
        , m_wmState(internAtom(connection, "_NET_WM_STATE"))
        , m_maximizedVert(internAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"))
        , m_maximizedHorz(internAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"))
        , m_fullscreen(internAtom(connection, "_NET_WM_STATE_FULLSCREEN"))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11WindowManager() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    // Qt's resize and move events show the ConfigureNotify; these two it does not show: the
    // state as the manager wrote it (Qt 6.4 misses its deletion), and the focus coming back as
    // the manager's keyboard grab ends, which ends its own move or resize (with keys, or with
    // the pointer for managers that take the keyboard too), after which it takes requests again.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: {
            const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
            if (focus->event == window() && focus->mode == XCB_NOTIFY_MODE_UNGRAB)
                m_border.windowManagerEvent("grab ended");
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
            if (property->window == window() && property->atom == m_wmState)
                m_border.windowManagerEvent("_NET_WM_STATE");
            break;
        }
        default:
            break;
        }
        return false;
    }

    // The property itself rather than Qt's copy of it: Qt 6.4 misses its deletion, which is
    // how fluxbox restores. Maximised in one direction only (openbox's middle button) counts
    // too: the window is meant to grow then.
    bool isMaximized() const override
    {
        const xcb_atom_t maximized[] = {m_maximizedVert, m_maximizedHorz, m_fullscreen};
        const auto cookie
            = xcb_get_property(m_connection, false, window(), m_wmState, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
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

    // Qt writes the hints into its output buffer and sends it only when it next handles events
    // from the X server: after a restore there may be none until the pointer enters the window,
    // and the manager then starts the user's drag with the old hints.
    void sendHints() override { xcb_flush(m_connection); }

    // Qt's resize() would send the position it has, and its move() the size it has; and a
    // request without a position leaves the window where it is.
    void askForGeometry(QPoint position, QSize size, bool moved) override
    {
        const qreal ratio = m_window->devicePixelRatioF();
        const auto native = [ratio](int value) { return uint32_t(qRound(value * ratio)); };
        // With the north-west gravity Qt sets, the position is the frame's corner.
        const uint32_t values[] = {native(position.x()), native(position.y()), native(size.width()),
            native(size.height())};
        const uint16_t sizeMask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        if (moved)
            xcb_configure_window(m_connection, window(),
                XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | sizeMask, values);
        else
            xcb_configure_window(m_connection, window(), sizeMask, values + 2);
        xcb_flush(m_connection);
    }

    // Qt drops a setWindowState() with the state the window already has, and kwin ignores a
    // request to maximise what is maximised already: so this asks the window manager itself,
    // as a taskbar would, to restore and maximise again. Both requests reach it at once,
    // before the border is decided again.
    void askForMaximizedAgain() override
    {
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, window()), nullptr);
        if (!geometry)
            return;
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window();
        message.type = m_wmState;
        message.data.data32[1] = m_maximizedVert;
        message.data.data32[2] = m_maximizedHorz;
        message.data.data32[3] = 1; // from an ordinary application
        for (const uint32_t action : {0u, 1u}) { // _NET_WM_STATE_REMOVE, then _NET_WM_STATE_ADD
            message.data.data32[0] = action;
            xcb_send_event(m_connection, false, geometry->root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char *>(&message));
        }
        xcb_flush(m_connection);
        free(geometry);
    }

private:
    xcb_window_t window() const { return xcb_window_t(m_window->winId()); }

    QWidget *m_window;
    FixedBorder &m_border;
    xcb_connection_t *m_connection;
    const xcb_atom_t m_wmState;
    const xcb_atom_t m_maximizedVert;
    const xcb_atom_t m_maximizedHorz;
    const xcb_atom_t m_fullscreen;
};

} // namespace

std::unique_ptr<FixedBorder::WindowManager> x11WindowManager(QWidget *window, FixedBorder &border)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11WindowManager>(window, border, x11->connection());
}

} // namespace forms
