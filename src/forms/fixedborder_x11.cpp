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
#include <span>
#include <utility>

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

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t result = geometry
        ? geometry->root
        : xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    free(geometry);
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
        , m_root(rootOf(connection, xcb_window_t(window->winId())))
        , m_marker(xcb_generate_id(connection))
    {
        // Never mapped, so not managed: the manager passes its configure requests on as they
        // come, after every request it had before.
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_marker, m_root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11WindowManager() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
        xcb_destroy_window(m_connection, m_marker);
    }

    // Qt's resize and move events show the ConfigureNotify, but not every state the manager
    // writes (Qt tells only of maximised in both directions, and icewm maximising in one waits
    // for its answer), nor the marker of askForMaximizedAgain().
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configure = static_cast<const xcb_configure_notify_event_t *>(message);
            if (configure->window != m_marker)
                break;
            if (m_markPending && configure->x == m_mark)
                marked();
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
            if (property->window == window() && property->atom == m_wmState)
                m_border.decideSoon("_NET_WM_STATE");
            break;
        }
        default:
            break;
        }
        return false;
    }

    // The property itself rather than Qt's window state, which is maximised only in both
    // directions: maximised in one (a task bar's request, openbox's middle button) counts too,
    // the window is meant to grow then, and icewm and kwin_x11 keep it at its normal size while
    // the steps are held.
    bool isMaximized() const override
    {
        const States states = readStates();
        return states.vert || states.horz || states.fullscreen;
    }

    // Qt writes the hints into its output buffer and sends it only when it next handles events
    // from the X server: after a restore there may be none until the pointer enters the window,
    // and the manager then starts the user's drag with the old hints.
    void sendHints() override { xcb_flush(m_connection); }

    // Qt's resize() would send the position it has, and its move() the size it has. The place
    // goes with every request: mutter 48 (on a busy machine) applied a size alone, sent while
    // its keyboard resize ran, about the window's centre, which moved it by half the step undone.
    void askForGeometry(QPoint position, QSize size) override
    {
        const qreal ratio = m_window->devicePixelRatioF();
        const auto native = [ratio](int value) { return uint32_t(qRound(value * ratio)); };
        // With the north-west gravity Qt sets, the position is the frame's corner.
        const uint32_t values[] = {native(position.x()), native(position.y()), native(size.width()),
            native(size.height())};
        xcb_configure_window(m_connection, window(),
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                | XCB_CONFIG_WINDOW_HEIGHT,
            values);
        xcb_flush(m_connection);
    }

    // Qt drops a setWindowState() with the state the window already has, and kwin ignores a
    // request to maximise what is maximised already: so this asks the window manager itself, as
    // a task bar would, to change one direction and change it back. Another client may ask for
    // a restore meanwhile, and the manager takes it before or between these requests: so no
    // request here leaves a direction maximised that the window did not have, and a marker
    // tells when the manager has taken them all.
    bool askForMaximizedAgain() override
    {
        const States states = readStates();
        if (states.vert == states.horz) {
            if (!states.vert)
                return false;
            // Maximised fully: vertically again. A restore before the second request leaves the
            // window maximised vertically only, undone once the marker shows it.
            sendState(StateRemove, m_maximizedVert);
            sendState(StateAdd, m_maximizedVert);
            m_undoVertOnly = true;
        } else {
            // In one direction: the other one in and out again, which a restore in between
            // leaves restored.
            const xcb_atom_t other = states.vert ? m_maximizedHorz : m_maximizedVert;
            sendState(StateAdd, other);
            sendState(StateRemove, other);
            m_undoVertOnly = false;
        }
        mark();
        return true;
    }

private:
    struct States
    {
        bool vert = false;
        bool horz = false;
        bool fullscreen = false;
    };
    enum StateAction : uint32_t { StateRemove = 0, StateAdd = 1 };

    xcb_window_t window() const { return xcb_window_t(m_window->winId()); }

    States readStates() const
    {
        States result;
        const auto cookie
            = xcb_get_property(m_connection, false, window(), m_wmState, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        if (!reply)
            return result;
        const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (const xcb_atom_t state : std::span(states, size_t(std::max(count, 0)))) {
            result.vert = result.vert || state == m_maximizedVert;
            result.horz = result.horz || state == m_maximizedHorz;
            result.fullscreen = result.fullscreen || state == m_fullscreen;
        }
        free(reply);
        return result;
    }

    void sendState(StateAction action, xcb_atom_t state)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window();
        message.type = m_wmState;
        message.data.data32[0] = action;
        message.data.data32[1] = state;
        message.data.data32[3] = 1; // from an ordinary application
        xcb_send_event(m_connection, false, m_root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&message));
    }

    // The manager takes the requests of its clients one after the other: once the marker has
    // moved, it has taken every request sent before.
    void mark()
    {
        m_mark = int16_t(m_mark % 1000 + 1);
        m_markPending = true;
        const uint32_t x = uint32_t(m_mark);
        xcb_configure_window(m_connection, m_marker, XCB_CONFIG_WINDOW_X, &x);
        xcb_flush(m_connection);
    }

    void marked()
    {
        m_markPending = false;
        const States states = readStates();
        if (std::exchange(m_undoVertOnly, false) && states.vert && !states.horz) {
            qCDebug(lcFixedBorder) << "restored while maximising again: restore";
            sendState(StateRemove, m_maximizedVert);
            mark();
            return;
        }
        m_border.maximizedAgain();
    }

    QWidget *m_window;
    FixedBorder &m_border;
    xcb_connection_t *m_connection;
    const xcb_atom_t m_wmState;
    const xcb_atom_t m_maximizedVert;
    const xcb_atom_t m_maximizedHorz;
    const xcb_atom_t m_fullscreen;
    const xcb_window_t m_root;
    const xcb_window_t m_marker;
    int16_t m_mark = 0;
    bool m_markPending = false;
    // Maximised vertically alone when the marker comes: a restore came before the request
    // that maximised vertically again.
    bool m_undoVertOnly = false;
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
