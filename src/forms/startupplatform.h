// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QString>

namespace forms {

// Where the start-up differs per system: startup_posix.cpp, startup_windows.cpp.

// The window system Qt is to start, unless the user chose one in QT_QPA_PLATFORM.
void choosePlatform();

// Why the window system cannot start, found before Qt tries it and fails in a way of its own,
// or nothing.
QString startupShortage();

// From refuseStartupDialogs() to allowStartupDialogs(), Qt's start cannot stop at a message box
// of its own.
void refuseStartupDialogs();
void allowStartupDialogs();

} // namespace forms
