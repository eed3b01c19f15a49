// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// While the window system starts, Qt reports a failure as several warnings and then aborts.
// Say it in one line and end with the start-up failure code instead. Qt logs from whatever
// thread it runs on, so the held-back messages are guarded.
#include "forms/startupmessages.h"
#include "forms/startup.h"

#include <QGuiApplication>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace forms {

namespace {

std::mutex g_heldBackMutex;
bool g_holdingBack = false;
QtMessageHandler g_previousHandler = nullptr;
QString g_programName;
QString g_platforms;
QList<StartupMessage> g_leftOut;
QList<StartupMessage> g_heldBack;

// The platforms Qt tries in turn, as it names them: "XCB:arg;Wayland" tries xcb, then wayland.
QStringList platformsIn(const QString &platformList)
{
    QStringList platforms;
    for (const QString &entry : platformList.split(u';', Qt::SkipEmptyParts))
        platforms.append(entry.section(u':', 0, 0).toLower());
    return platforms;
}

bool isLoaderWord(const StartupMessage &message)
{
    return message.category == "qt.qpa.plugin";
}

// Since Qt 6.5 the loader says this of X11 whenever X11 fails, also where the plugin loaded and
// failed for a reason of its own, which it then said under its own category.
bool isCursorLibraryAdvice(const StartupMessage &message)
{
    return isLoaderWord(message) && message.text.contains(QLatin1String("xcb-cursor0"));
}

// Whether Qt logged the message while it tried that platform: under the platform's own
// category (qt.qpa.xcb), or as the plugin loader's word about it.
bool isAbout(const StartupMessage &message, const QString &platform)
{
    if (platform.isEmpty())
        return false;
    if (isLoaderWord(message))
        return message.text.contains(QStringLiteral("\"%1\"").arg(platform));
    return message.category == "qt.qpa." + platform.toLatin1();
}

QString firstLine(const QString &text)
{
    QString line = text.section(u'\n', 0, 0);
    // Qt names the display it tried, which is nothing when DISPLAY is unset or empty.
    if (line == QLatin1String("could not connect to display "))
        line = QStringLiteral("could not connect to a display: DISPLAY is not set");
    return line;
}

// Qt's last word when no platform of the list started, which names none of their reasons.
bool isNoPlatformAtAll(const StartupMessage &message)
{
    return message.type == QtFatalMsg
        && message.text.startsWith(QLatin1String(
            "This application failed to start because no Qt platform plugin could be initialized"));
}

QString platformTitle(const QString &platform)
{
    if (platform == u"xcb")
        return QStringLiteral("X11");
    if (platform == u"wayland")
        return QStringLiteral("Wayland");
    return platform;
}

} // namespace

QString startupFailureReason(const QString &platformList, const QList<StartupMessage> &messages)
{
    QStringList platforms = platformsIn(platformList);
    if (platforms.isEmpty())
        platforms.append(QString()); // Qt's own choice, which no message names
    // Each platform tried, with the first thing said about it: its own category's word, else a
    // word of no category at all (Wayland's "Failed to create wl_display", a critical message
    // in Qt 6.4 and a warning since 6.5) or a critical one of the default category (eglfs's
    // fatal "Could not find DRM device!"; what Qt says of other matters, such as
    // QStandardPaths's runtime folder, is a warning of the default category), else the plugin
    // loader's, at any level ("found but could not be loaded" is information). Qt tries the
    // platforms in turn, and the loader speaks of one when it is done with it, so an uncategorised
    // word belongs to the first platform from the current one on that has none.
    const auto count = platforms.size();
    QStringList own(count), uncategorised(count), loader(count);
    qsizetype current = 0;
    QString noPlatformAtAll;
    for (const StartupMessage &message : messages) {
        const bool isWarning = message.type != QtDebugMsg && message.type != QtInfoMsg;
        const auto about = std::find_if(platforms.cbegin(), platforms.cend(),
            [&](const QString &platform) { return isAbout(message, platform); });
        if (about != platforms.cend()) {
            const qsizetype k = about - platforms.cbegin();
            if (isLoaderWord(message)) {
                if (loader[k].isEmpty())
                    loader[k] = firstLine(message.text);
                current = qMin(k + 1, count - 1);
            } else {
                current = k;
                if (isWarning && own[k].isEmpty())
                    own[k] = firstLine(message.text);
            }
        } else if (isNoPlatformAtAll(message)) {
            noPlatformAtAll = firstLine(message.text);
        } else if ((isWarning && message.category.isEmpty())
            || ((message.type == QtCriticalMsg || message.type == QtFatalMsg)
                && message.category == "default")) {
            for (qsizetype k = current; k < count; ++k) {
                if (own[k].isEmpty() && uncategorised[k].isEmpty()) {
                    uncategorised[k] = firstLine(message.text);
                    break;
                }
            }
        }
    }
    QStringList tried;
    for (qsizetype k = 0; k < count; ++k) {
        const QString why = !own[k].isEmpty() ? own[k]
            : !uncategorised[k].isEmpty()     ? uncategorised[k]
                                              : loader[k];
        // Nothing said of the platform: Qt's last word, such as the warning it was told to
        // abort at.
        if (count == 1)
            return !why.isEmpty()            ? why
                : !noPlatformAtAll.isEmpty() ? noPlatformAtAll
                : messages.isEmpty()         ? QString()
                                             : firstLine(messages.last().text);
        const QString name = platformTitle(platforms[k]);
        tried.append(why.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, why));
    }
    const QString last = tried.takeLast();
    return QStringLiteral("tried %1 and %2").arg(tried.join(QStringLiteral(", ")), last);
}

namespace {

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(g_heldBackMutex);
    if (!g_holdingBack) { // logged on another thread as the start-up ended
        lock.unlock();
        g_previousHandler(type, context, text);
        return;
    }
    g_heldBack.append({type, context.category, text});
    if (type == QtFatalMsg)
        failStartup(g_programName, startupFailureReason(g_platforms, g_heldBack + g_leftOut));
}

} // namespace

void failStartup(const QString &programName, const QString &reason)
{
    std::fprintf(stderr, "%s: cannot start the window system: %s\n", qPrintable(programName),
        qPrintable(reason));
    std::fflush(stderr);
    // Not exit(): Qt's half-started objects are not to be destroyed.
    std::_Exit(startupFailureExitCode);
}

void holdBackMessages(
    const QString &programName, const QString &platforms, const QList<StartupMessage> &leftOut)
{
    // Qt aborts right after the handler has seen the message it counted to: that message is to
    // be printed, and no other is to be counted twice.
    if (!qEnvironmentVariableIsEmpty("QT_FATAL_WARNINGS")
        || !qEnvironmentVariableIsEmpty("QT_FATAL_CRITICALS"))
        return;
    const std::lock_guard lock(g_heldBackMutex);
    g_programName = programName;
    g_platforms = platforms;
    g_leftOut = leftOut;
    g_holdingBack = true;
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
}

void releaseMessages()
{
    QList<StartupMessage> held;
    {
        const std::lock_guard lock(g_heldBackMutex);
        if (!g_holdingBack)
            return;
        qInstallMessageHandler(g_previousHandler);
        g_holdingBack = false;
        held.swap(g_heldBack);
    }
    // Where a later platform of the list started, the earlier ones' failures were the plan
    // working (X11 first, Wayland where no X server answers), not news for the user.
    const QStringList platforms = platformsIn(g_platforms);
    const qsizetype started = platforms.indexOf(QGuiApplication::platformName());
    const QStringList passedOver = platforms.mid(0, qMax(started, qsizetype(0)));
    const bool x11Spoke = std::any_of(held.cbegin(), held.cend(),
        [](const StartupMessage &message) { return message.category == "qt.qpa.xcb"; });
    for (const StartupMessage &message : std::as_const(held)) {
        const bool aboutPassedOver = std::any_of(passedOver.cbegin(), passedOver.cend(),
            [&](const QString &platform) { return isAbout(message, platform); });
        if (aboutPassedOver || (x11Spoke && isCursorLibraryAdvice(message)))
            continue;
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        g_previousHandler(message.type, context, message.text);
    }
}

} // namespace forms
