// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Windows: holds, until the process ends, the named mutex by which the installer and the
// uninstaller see that the program runs (its files cannot be replaced or deleted then).
// A mark that cannot be made is no reason not to run. runningmark_windows.cpp, _posix.cpp.
void holdRunningMark();

} // namespace forms
