// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

// The one mapping between a cell's place on the board and its number N (the N of EditN).
// Numbers run box by box down each column of boxes; inside a box column by column, top to bottom.
namespace board {

inline constexpr int size = 9;
inline constexpr int cellCount = size * size;

constexpr int cellNumber(int row, int column)
{
    const int r = row - 1;
    const int c = column - 1;
    return 27 * (c / 3) + 9 * (r / 3) + 3 * (c % 3) + r % 3 + 1;
}

constexpr int cellRow(int number)
{
    const int k = number - 1;
    return 3 * ((k / 9) % 3) + k % 3 + 1;
}

constexpr int cellColumn(int number)
{
    const int k = number - 1;
    return 3 * (k / 27) + (k / 3) % 3 + 1;
}

} // namespace board
