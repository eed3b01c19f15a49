// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/startup.h"
#include "forms/startupplatform.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGui/qtguiglobal.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace forms {

namespace {

// libwayland finds the compositor's socket in XDG_RUNTIME_DIR, unless WAYLAND_DISPLAY is a path
// or WAYLAND_SOCKET hands it over; without that folder it writes a line of its own on standard
// error before it fails.
QString whyWaylandUnreachable()
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")
        || qEnvironmentVariable("WAYLAND_DISPLAY").startsWith(u'/'))
        return {};
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return QStringLiteral("XDG_RUNTIME_DIR is not set");
    if (!folder.startsWith(u'/') || !QFileInfo(folder).isDir())
        return QStringLiteral("XDG_RUNTIME_DIR is not a folder");
    return {};
}

} // namespace

PlatformChoice choosePlatform()
{
#if QT_CONFIG(xcb)
    // X11 first, through XWayland under a Wayland session: the fixed border needs X11's size
    // increments, and Wayland lets no window choose its place. Qt tries the list in order, so
    // Wayland still serves where no X server can be reached.
    if (const QString why = whyWaylandUnreachable(); !why.isEmpty())
        return {QStringLiteral("xcb;wayland"), QStringLiteral("xcb"),
            {{QtWarningMsg, "qt.qpa.wayland", why}}};
    return {QStringLiteral("xcb;wayland"), QStringLiteral("xcb;wayland"), {}};
#else
    return {};
#endif
}

void openClosedStandardDescriptors()
{
    // Started as `sudoku-board 2>&-`, the next file opened takes descriptor 2: the X connection,
    // say, into which Qt's warnings would then be written.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", O_RDWR); // the lowest free number: fd, as those below are open
    }
}

QString startupShortage()
{
    // Once the window is up, the start holds five descriptors here on Qt 6.4 (the X
    // connection, the session bus and an event loop's wakeup on each of Qt's three threads) and
    // one more on Qt 6.8. With fewer free, GLib aborts with a core dump, a plugin fails to load
    // under a misleading message, or the window has no input method, and dead keys do nothing;
    // one more is spared for a desktop session's further buses. The lowest free ones are taken,
    // and given back at once.
    std::array<int, 7> taken {};
    taken.fill(-1);
    bool shortage = false;
    for (int &fd : taken) {
        fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            shortage = errno == EMFILE;
            break;
        }
    }
    for (int fd : taken)
        if (fd >= 0)
            ::close(fd);
    return shortage ? QString::fromLocal8Bit(std::strerror(EMFILE)) : QString();
}

// Qt's start shows no dialog of its own here: it reports a failure on standard error.
void refuseStartupDialogs()
{
}
void allowStartupDialogs()
{
}

} // namespace forms
