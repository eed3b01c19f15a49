// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/qtfaults/destroyedwindows.h"

namespace forms {

// No other program destroys a window here: on Windows only the thread that made it can, and a
// Wayland client cannot touch another's.
void closeDestroyedWindows()
{
}

} // namespace forms
