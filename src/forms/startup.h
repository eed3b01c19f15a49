// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// The exit code of a program that could not start: the window system failed, or an exception
// escaped before the event loop ran.
inline constexpr int startupFailureExitCode = 217;

// Before anything opens a file: a standard descriptor (0, 1, 2) that the process was started
// without is opened on /dev/null, so that no file the program opens takes its number and
// receives what is meant for standard input, output or error.
void openClosedStandardDescriptors();

// The program's main block: creates the application object, runs body, returns its status, and
// turns an exception that escapes it into the error report and startupFailureExitCode.
int runProgram(int argc, char **argv, int (*body)());

} // namespace forms
