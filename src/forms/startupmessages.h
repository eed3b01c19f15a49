// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace forms {

// While the window system starts, Qt's messages are held back: a fatal one ends the process
// with startupFailureExitCode and one line on standard error, led by programName, that says
// why (startupFailureReason). releaseMessages() passes the held-back ones on, except those
// about platforms of the list that came before the one that started.
void holdBackMessages(const QString &programName);
void releaseMessages();

// Ends the process with startupFailureExitCode and the one line, led by programName, that says
// why the window system cannot start.
[[noreturn]] void failStartup(const QString &programName, const QString &reason);

// A message Qt logged while the window system started.
struct StartupMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// The reason of the one line, from the platforms Qt tried (platformList, QT_QPA_PLATFORM's
// value) and what it logged meanwhile, its fatal message last: the failure of the one platform,
// or "tried X11 (why) and Wayland (why)" for a list.
QString startupFailureReason(const QString &platformList, const QList<StartupMessage> &messages);

} // namespace forms
