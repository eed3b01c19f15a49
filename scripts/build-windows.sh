#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The Windows build, on Debian 12: installs what it needs, builds Qt for Windows once
# (scripts/build-qt-windows.sh, cached outside the tree), cross-builds the program and its
# tests with MinGW-w64 (the "windows" preset) and packages them (its target windows-package).
#
#   scripts/build-windows.sh
#
# Leaves in the preset's build folder (build-windows/):
#   the cross build                    ctest --preset windows runs its tests under Wine
#                                      (scripts/wine-run.sh)
#   sudoku-board-windows-x64/          the portable folder: sudoku-board.exe with the Qt and
#                                      MinGW libraries and the Qt plugins beside it
#   sudoku-board-windows-x64.zip       that folder as a zip
#   sudoku-board-windows-x64-setup.exe the installer (NSIS): Program Files, a Start-menu
#                                      entry, an uninstaller
# (the names: SUDOKU_BOARD_WINDOWS_PACKAGE in CMakeLists.txt).
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: one per processor).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

bash scripts/setup.sh --windows
SUDOKU_BOARD_QT_WINDOWS=$(bash scripts/build-qt-windows.sh --jobs "$jobs")
export SUDOKU_BOARD_QT_WINDOWS
echo "build-windows: Qt for Windows in $SUDOKU_BOARD_QT_WINDOWS"

cmake --preset windows >/tmp/sudoku-board-windows-configure.$$ 2>&1 ||
  { cat /tmp/sudoku-board-windows-configure.$$; rm -f /tmp/sudoku-board-windows-configure.$$; exit 1; }
rm -f /tmp/sudoku-board-windows-configure.$$
cmake --build --preset windows --parallel "$jobs"
# strip stamps the time into every PE file it writes, unless told a fixed one: with it the
# folder, the zip and the installer hold the same bytes, run after run.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
cmake --build --preset windows --target windows-package
