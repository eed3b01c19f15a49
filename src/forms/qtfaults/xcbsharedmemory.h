// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// Qt fault: with X11's shared memory, a window's pixels wait for a descriptor that the X server
// sends; a process at its open-file limit cannot take it, and the window stays black for good
// (or, where libxcb sees the descriptor dropped, Qt loses the X connection and ends).
// In Qt: src/plugins/platforms/xcb/qxcbbackingstore.cpp (QT_XCB_NO_MITSHM is read once, as Qt
// connects, in src/plugins/platforms/xcb/qxcbconnection_basic.cpp).
// Measured: Qt 6.4.2 has it, 6.8.2 has it, 6.11.2 has it.
// Canary: tst_qtfaults::sharedMemoryWindowAtTheLimit
// Delete when: every Qt the program supports draws a window at the open-file limit with
// shared memory (the canary passes).
#pragma once

namespace forms {

// While it lives, Qt's X11 connection is told to send pixels through the connection instead of
// shared memory (QT_XCB_NO_MITSHM), unless the user chose. Made before any other thread starts
// and ended once Qt has connected and those threads ended, it leaves nothing in the environment
// that child processes, such as the session bus that libdbus may start, inherit afterwards.
// (Qt 6.8 connects to the session bus before it reads the choice: a bus that libdbus starts
// then still inherits it. Qt 6.4 and 6.11 connect later.)
class XcbSharedMemoryOff
{
public:
    XcbSharedMemoryOff();
    ~XcbSharedMemoryOff();
    XcbSharedMemoryOff(const XcbSharedMemoryOff &) = delete;
    XcbSharedMemoryOff &operator=(const XcbSharedMemoryOff &) = delete;

private:
    bool m_set = false;
};

} // namespace forms
