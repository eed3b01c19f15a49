# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Cross-build for 64-bit Windows on Debian with MinGW-w64:
#   cmake -G Ninja -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The -posix compilers: the default (win32) thread model has no std::mutex or std::thread.
# Executables run under Wine (ctest uses CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_sb_mingw x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${_sb_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_sb_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_sb_mingw}-windres)

find_program(SUDOKU_BOARD_WINE NAMES wine wine64)
if(SUDOKU_BOARD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SUDOKU_BOARD_WINE})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${_sb_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
