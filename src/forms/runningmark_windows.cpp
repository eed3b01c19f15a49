// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/runningmark.h"

#include <windows.h>

namespace forms {

void holdRunningMark()
{
    // In the global namespace, so that an installer in another session sees it too. The
    // handle is never closed: Windows releases it when the process ends, however it ends.
    CreateMutexW(nullptr, FALSE, L"Global\\" SUDOKU_BOARD_RUNNING_MUTEX);
}

} // namespace forms
