// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// The exit code of a program that could not start: the window system failed, or an exception
// escaped before the event loop ran.
inline constexpr int startupFailureExitCode = 217;

// The program's main block: creates the application object, runs body, and turns an
// exception that escapes it into the error report and startupFailureExitCode.
int runProgram(int argc, char **argv, void (*body)());

} // namespace forms
