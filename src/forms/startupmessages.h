// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace forms {

// A message Qt logged while the window system started.
struct StartupMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// While the window system starts on one of platforms (QT_QPA_PLATFORM's form), Qt's messages
// are held back: a fatal one ends the process with startupFailureExitCode and one line on
// standard error, led by programName, that says why (startupFailureReason, from the messages
// held and leftOut, those of the platforms that were not tried). releaseMessages() hands the
// held ones to the handler they were meant for, except those about platforms of the list that
// came before the one that started. Where the user asked Qt to abort at a warning or a critical
// message (QT_FATAL_WARNINGS, QT_FATAL_CRITICALS), nothing is held back.
void holdBackMessages(
    const QString &programName, const QString &platforms, const QList<StartupMessage> &leftOut);
void releaseMessages();

// Ends the process with startupFailureExitCode and the one line, led by programName, that says
// why the window system cannot start.
[[noreturn]] void failStartup(const QString &programName, const QString &reason);

// The reason of the one line, from the platforms Qt tried (platformList, QT_QPA_PLATFORM's
// value) and what it logged meanwhile, its fatal message last: the failure of the one platform,
// or "tried X11 (why) and Wayland (why)" for a list.
QString startupFailureReason(const QString &platformList, const QList<StartupMessage> &messages);

} // namespace forms
