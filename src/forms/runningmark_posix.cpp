// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/runningmark.h"

namespace forms {

// No installer here asks whether the program runs: the package manager replaces files in use.
void holdRunningMark()
{
}

} // namespace forms
