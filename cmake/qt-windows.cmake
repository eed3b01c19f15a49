# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The toolchain of the "windows" preset: Qt for Windows, as scripts/build-qt-windows.sh
# builds it, finds Qt and hands on to mingw-w64-x86_64.cmake for the compilers. The Qt prefix
# comes from SUDOKU_BOARD_QT_WINDOWS, the environment variable or the cache entry:
#   SUDOKU_BOARD_QT_WINDOWS=$(scripts/build-qt-windows.sh) cmake --preset windows
# try_compile reads this file again without the cache: the prefix is passed on in the
# environment of this CMake process.
if(SUDOKU_BOARD_QT_WINDOWS)
  set(ENV{SUDOKU_BOARD_QT_WINDOWS} "${SUDOKU_BOARD_QT_WINDOWS}")
endif()
set(_sb_qt "$ENV{SUDOKU_BOARD_QT_WINDOWS}")
if(NOT EXISTS "${_sb_qt}/lib/cmake/Qt6/qt.toolchain.cmake")
  message(FATAL_ERROR "No Qt for Windows at \"${_sb_qt}\": set SUDOKU_BOARD_QT_WINDOWS to the "
    "folder that scripts/build-qt-windows.sh prints (scripts/build-windows.sh does)")
endif()
set(SUDOKU_BOARD_QT_WINDOWS "${_sb_qt}" CACHE PATH "Qt for Windows (scripts/build-qt-windows.sh)")
set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
include("${_sb_qt}/lib/cmake/Qt6/qt.toolchain.cmake")
