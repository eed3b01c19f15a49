// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// Qt fault: one incoming message of 63 MiB or more leaves a connection deaf until the program
// ends: no later call is read, so screen readers lose the program for good.
// In Qt: src/dbus/qdbusintegrator.cpp (qDBusToggleWatch). libdbus stops reading while more
// than 63 MiB of received messages live and asks again once they are freed; Qt frees them on
// the main thread, where its socket notifier cannot be enabled ("Socket notifiers cannot be
// enabled or disabled from another thread"), so reading never resumes.
// Measured: Qt 6.4.2 has it (with libdbus 1.14.10); 6.8.2 has not, with libdbus 1.16.2 or
// 1.14.10 alike, so the guard acts only below Qt 6.8.
// Canary: tst_qtfaults::largeCallLeavesConnectionDeaf
// Delete when: every Qt the program supports is 6.8 or newer.
#include "forms/qtfaults/dbusreadlimit.h"

#include <QDBusConnection>

#include <QtGlobal>

#include <dlfcn.h>

namespace forms {

bool keepReadingLargeCalls(const QDBusConnection &connection)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(connection);
    return false;
#else
    // libdbus, which Qt D-Bus uses, without a header of its own here: a message is never
    // longer than 128 MiB, and the bus queues at most what its limits allow, so with room
    // for eight of the largest the count of live messages never reaches the limit.
    using SetMaxReceivedSize = void (*)(void *, long);
    static const auto setMaxReceivedSize = reinterpret_cast<SetMaxReceivedSize>(
        dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    void *native = connection.internalPointer();
    if (!setMaxReceivedSize || !native)
        return false;
    setMaxReceivedSize(native, 8L * 128 * 1024 * 1024);
    return true;
#endif
}

} // namespace forms
