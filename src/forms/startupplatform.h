// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Where the start-up differs per system: startup_posix.cpp, startup_windows.cpp.

// The window system Qt is to start, unless the user chose one in QT_QPA_PLATFORM.
void choosePlatform();

// While it lives, Qt's start cannot stop at a message box of its own.
class NoStartupDialogs
{
public:
    NoStartupDialogs();
    ~NoStartupDialogs();
    NoStartupDialogs(const NoStartupDialogs &) = delete;
    NoStartupDialogs &operator=(const NoStartupDialogs &) = delete;

private:
    void *m_hook = nullptr;
};

} // namespace forms
