// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The reader's own: the three bytes that end a line, and the scan that finds the end of a
// long line. Not part of the reader's interface (puzzlefile.h); the tests and the fuzzer
// include it to check the scan against a byte loop.
#pragma once

namespace puzzle::detail {

inline constexpr char LF = '\x0A';
inline constexpr char CR = '\x0D';
inline constexpr char SUB = '\x1A';

constexpr bool isBreak(char c) noexcept
{
    return c == LF || c == CR || c == SUB;
}

// The first LF, CR or 0x1A in [p, end), or end.
const char *findBreak(const char *p, const char *end) noexcept;

} // namespace puzzle::detail
