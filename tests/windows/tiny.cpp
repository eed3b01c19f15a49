// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// The smallest Windows GUI program: a carrier for res/app.rc, whose resources
// scripts/check-windows-resources.sh reads back.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
