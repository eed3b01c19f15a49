// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// While the window system starts, Qt reports a failure as several warnings and then aborts.
// Say it in one line and end with the start-up failure code instead. Qt logs from whatever
// thread it runs on, so the held-back messages are guarded.
#include "forms/startupmessages.h"
#include "forms/startup.h"

#include <QList>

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
QList<std::pair<QtMsgType, QString>> g_heldBack;

QString startupFailureReason(const QString &fatalText)
{
    QString reason = fatalText.section(u'\n', 0, 0);
    for (const auto &[heldType, heldText] : std::as_const(g_heldBack)) {
        if (heldType != QtDebugMsg && heldType != QtInfoMsg) {
            reason = heldText.section(u'\n', 0, 0);
            break;
        }
    }
    // Qt names the display it tried, which is nothing when DISPLAY is unset or empty.
    if (reason == QLatin1String("could not connect to display "))
        reason = QStringLiteral("could not connect to a display: DISPLAY is not set");
    return reason;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(g_heldBackMutex);
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot start the window system: %s\n", qPrintable(g_programName),
            qPrintable(startupFailureReason(text)));
        std::fflush(stderr);
        std::_Exit(startupFailureExitCode);
    }
    if (!g_holdingBack) { // logged on another thread as the start-up ended
        lock.unlock();
        g_previousHandler(type, context, text);
        return;
    }
    g_heldBack.append({type, text});
}

} // namespace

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
    QList<std::pair<QtMsgType, QString>> held;
    {
        const std::lock_guard lock(g_heldBackMutex);
        g_holdingBack = false;
        held.swap(g_heldBack);
    }
    QMessageLogContext context;
    for (const auto &[type, text] : std::as_const(held))
        qt_message_output(type, context, text);
}

} // namespace forms
