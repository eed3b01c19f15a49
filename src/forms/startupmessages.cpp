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
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> g_heldBack;

// The platforms Qt tries in turn (QT_QPA_PLATFORM, such as "xcb;wayland").
QStringList platformsTried()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
}

// Whether Qt logged the message while it tried that platform: under the platform's own
// category (qt.qpa.xcb), or as the plugin loader's word about it.
bool isAbout(const HeldMessage &message, const QString &platform)
{
    if (message.category == "qt.qpa.plugin")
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

QString startupFailureReason(const QString &fatalText)
{
    const QStringList platforms = platformsTried();
    if (platforms.size() < 2) {
        for (const HeldMessage &held : std::as_const(g_heldBack))
            if (held.type != QtDebugMsg && held.type != QtInfoMsg)
                return firstLine(held.text);
        return firstLine(fatalText);
    }
    // Each platform tried, with the first thing said about it: its own category's word, else
    // an uncategorised one (Wayland's "Failed to create wl_display" has none), else the plugin
    // loader's. Qt tries the platforms in turn, so an uncategorised word belongs to the first
    // platform, from the last one spoken of on, that has nothing of its own yet.
    const auto count = platforms.size();
    QStringList own(count), uncategorised(count), loader(count);
    qsizetype current = 0;
    for (const HeldMessage &held : std::as_const(g_heldBack)) {
        if (held.type == QtDebugMsg || held.type == QtInfoMsg)
            continue;
        const auto about = std::find_if(platforms.cbegin(), platforms.cend(),
            [&](const QString &platform) { return isAbout(held, platform); });
        if (about != platforms.cend()) {
            current = about - platforms.cbegin();
            QString &why = held.category == "qt.qpa.plugin" ? loader[current] : own[current];
            if (why.isEmpty())
                why = firstLine(held.text);
        } else if (held.category.isEmpty() || held.category == "default") {
            for (qsizetype k = current; k < count; ++k) {
                if (own[k].isEmpty() && uncategorised[k].isEmpty()) {
                    uncategorised[k] = firstLine(held.text);
                    break;
                }
            }
        }
    }
    QStringList tried;
    for (qsizetype k = 0; k < count; ++k) {
        const QString &platform = platforms[k];
        const QString why = !own[k].isEmpty() ? own[k]
            : !uncategorised[k].isEmpty()     ? uncategorised[k]
                                              : loader[k];
        const QString name = platform == u"xcb" ? QStringLiteral("X11")
            : platform == u"wayland"            ? QStringLiteral("Wayland")
                                                : platform;
        tried.append(why.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, why));
    }
    const QString last = tried.takeLast();
    return QStringLiteral("tried %1 and %2").arg(tried.join(QStringLiteral(", ")), last);
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(g_heldBackMutex);
    if (type == QtFatalMsg)
        failStartup(g_programName, startupFailureReason(text));
    if (!g_holdingBack) { // logged on another thread as the start-up ended
        lock.unlock();
        g_previousHandler(type, context, text);
        return;
    }
    g_heldBack.append({type, context.category, text});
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

void holdBackMessages(const QString &programName)
{
    const std::lock_guard lock(g_heldBackMutex);
    g_programName = programName;
    g_holdingBack = true;
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
}

void releaseMessages()
{
    qInstallMessageHandler(g_previousHandler);
    QList<HeldMessage> held;
    {
        const std::lock_guard lock(g_heldBackMutex);
        g_holdingBack = false;
        held.swap(g_heldBack);
    }
    // Where a later platform of the list started, the earlier ones' failures were the plan
    // working (X11 first, Wayland where no X server answers), not news for the user.
    const QStringList platforms = platformsTried();
    const qsizetype started = platforms.indexOf(QGuiApplication::platformName());
    const QStringList passedOver = platforms.mid(0, qMax(started, qsizetype(0)));
    for (const HeldMessage &message : std::as_const(held)) {
        const bool aboutPassedOver = std::any_of(passedOver.cbegin(), passedOver.cend(),
            [&](const QString &platform) { return isAbout(message, platform); });
        if (aboutPassedOver)
            continue;
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace forms
