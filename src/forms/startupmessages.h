// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QString>

namespace forms {

// While the window system starts, Qt's messages are held back: a fatal one ends the process
// with startupFailureExitCode and one line on standard error, led by programName, that names
// the first warning as the reason, or, where QT_QPA_PLATFORM lists several platforms, each
// platform tried with its first warning. releaseMessages() passes the held-back ones on,
// except those about platforms of the list that came before the one that started.
void holdBackMessages(const QString &programName);
void releaseMessages();

// Ends the process with startupFailureExitCode and the one line, led by programName, that says
// why the window system cannot start.
[[noreturn]] void failStartup(const QString &programName, const QString &reason);

} // namespace forms
