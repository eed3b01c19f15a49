#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The Windows build, on Debian 12: installs what it needs, builds Qt for Windows once
# (scripts/build-qt-windows.sh, cached outside the tree), cross-builds the program and its
# tests with MinGW-w64 and packages them.
#
#   scripts/build-windows.sh [OUTDIR]          (default: build-windows)
#
# Leaves in OUTDIR:
#   build/                             the cross build tree; ctest --test-dir OUTDIR/build
#                                      runs the tests under Wine (scripts/wine-run.sh)
#   sudoku-board-windows-x64/          the portable folder: sudoku-board.exe with the Qt and
#                                      MinGW libraries and the Qt plugins beside it
#   sudoku-board-windows-x64.zip       that folder as a zip
#   sudoku-board-windows-x64-setup.exe the installer (NSIS): Program Files, a Start-menu
#                                      entry, an uninstaller
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: one per processor).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
package=sudoku-board-windows-x64

bash "$root/scripts/setup.sh" --windows
qt=$(bash "$root/scripts/build-qt-windows.sh" --jobs "$jobs")
echo "build-windows: Qt for Windows in $qt"

# Qt's toolchain file finds Qt and hands on to ours for the compilers: ours alone re-roots
# every search into the MinGW folder, where Qt is not.
build=$out/build
mkdir -p "$build"
cmake -G Ninja -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSUDOKU_BOARD_WERROR=ON -DSUDOKU_BOARD_REQUIRE_TESTS=ON \
  >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --parallel "$jobs"

# strip stamps the time into every PE file it writes, unless told a fixed one: with it the
# folder, the zip and the installer hold the same bytes, run after run.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
rm -rf "${out:?}/$package" "$out/$package.zip" "$out/$package-setup.exe" "$build/package"
cmake --install "$build" --prefix "$out/$package" --strip >"$build/install.log"
(cd "$build" && cpack -B "$build/package" >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; exit 1; }
mv "$build/package/$package.zip" "$build/package/$package-setup.exe" "$out/"
echo "build-windows: $out/$package/, $out/$package.zip, $out/$package-setup.exe"
