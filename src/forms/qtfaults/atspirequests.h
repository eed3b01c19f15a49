// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Where Qt speaks AT-SPI over D-Bus: requests that Qt's bridge would take as they come are
// made safe before it reads them. A range of text extents costs what the text costs (the bridge
// asks for each offset of the range, 2^31 of them for the largest), an inserted text is never
// longer than the text sent (the bridge pads it to the length given with whatever memory lies
// there), and a call with too few arguments no longer ends the program. Call once, after the
// QApplication exists.
#ifdef SUDOKU_BOARD_ATSPI
void limitAtSpiRequests();
#else
// Without Qt D-Bus no screen reader reaches Qt's accessibility bridge.
inline void limitAtSpiRequests()
{
}
#endif

} // namespace forms
