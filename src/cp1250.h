// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

// Windows-1250 (Central European), the code page of the cells' EASTEUROPE_CHARSET font.
// 0x00-0x7F map to themselves, control bytes included. The five bytes that Windows-1250
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to U+FFFD REPLACEMENT CHARACTER.
// Every result is a single UTF-16 code unit: the code page has nothing outside the BMP.
char16_t cp1250ToUnicode(unsigned char byte) noexcept;
