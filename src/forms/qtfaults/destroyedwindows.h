// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Another X11 client can destroy one of the program's windows without closing it (an
// XDestroyWindow, as `xdotool windowclose` sends), and Qt then goes on as if it were shown:
// the board's would leave the process running with no window, for good. From this call on,
// such a window is closed as the user's close would: the board's window ends the program, the
// error report goes on. Once, after the QApplication exists.
#ifdef SUDOKU_BOARD_XCB
void closeDestroyedWindows();
#else
// No other program destroys a window here: on Windows only the thread that made it can, and a
// Wayland client cannot touch another's.
inline void closeDestroyedWindows()
{
}
#endif

} // namespace forms
