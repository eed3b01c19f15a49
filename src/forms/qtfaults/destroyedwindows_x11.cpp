// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// Qt fault: a window that another X client destroys (`xdotool windowclose`) stays shown as far
// as Qt knows, so a program whose only window it was runs on without one, for good.
// In Qt: src/plugins/platforms/xcb/qxcbconnection.cpp (a DestroyNotify goes to
// QXcbWindowEventListener::handleDestroyNotifyEvent, which QXcbWindow leaves empty).
// Measured: Qt 6.4.2, 6.8.2 and 6.11.2 have it.
// Canary: tst_qtfaults::destroyedWindowIsClosed
// Delete when: every Qt the program supports closes or hides such a window itself.
#include "forms/qtfaults/destroyedwindows.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace forms {

namespace {

class DestroyedWindowFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
            return false;
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // Qt hides a window before it destroys it itself.
            if (window->isVisible() && window->handle() && window->winId() == destroyed->window)
                QMetaObject::invokeMethod(
                    window, [window] { window->close(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void closeDestroyedWindows()
{
    static DestroyedWindowFilter filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

} // namespace forms
