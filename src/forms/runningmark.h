// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Windows: holds, until the process ends, the named mutex by which the installer and the
// uninstaller see that the program runs (its files cannot be replaced or deleted then).
// A mark that cannot be made is no reason not to run.
#ifdef _WIN32
void holdRunningMark();
#else
// No installer here asks whether the program runs: the package manager replaces files in use.
inline void holdRunningMark()
{
}
#endif

} // namespace forms
