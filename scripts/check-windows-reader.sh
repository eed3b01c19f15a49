#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Tests the puzzle reader's Windows open path without Windows: cross-builds the reader and
# its GoogleTest tests (tests/windows-reader) with MinGW-w64 and runs them with ctest under
# Wine, in a private Wine prefix inside the build folder. Runs unattended, without a display.
#
#   scripts/check-windows-reader.sh [BUILD_DIR]   (default: build-windows-reader)
#
# Exit status: ctest's. Needs g++-mingw-w64-x86-64-posix, wine, wine64, googletest, cmake
# and ninja-build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$root/build-windows-reader}" && cd "${1:-$root/build-windows-reader}" && pwd)

# Each open file of a Wine program is a descriptor in the Wine server: a low limit for the
# server lets the "Too many open files" test reach it in a moment, whatever the machine's.
server_fd_limit=1024

for tool in x86_64-w64-mingw32-g++-posix wine wineserver cmake ninja; do
    command -v "$tool" >/dev/null || { echo "check-windows-reader: $tool is missing" >&2; exit 1; }
done
[ -f /usr/src/googletest/CMakeLists.txt ] ||
    { echo "check-windows-reader: /usr/src/googletest is missing (googletest)" >&2; exit 1; }

# RelWithDebInfo (-O2): at -O3 GCC 12 warns falsely (-Wrestrict) on string concatenation.
echo "== build in $build"
cmake -G Ninja -S "$root/tests/windows-reader" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build"

export WINEPREFIX=$build/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='  # no Mono or Gecko installer dialogs
export DISPLAY=
unset WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"

# Our own server for our own prefix, stopped whatever happens. Started first and detached:
# otherwise the first wine command starts one that holds ctest's output pipes open.
stop_server() { wineserver -k 2>/dev/null || true; }
stop_server  # one left over from an interrupted run of ours
trap stop_server EXIT
(ulimit -n "$server_fd_limit" 2>/dev/null || true; exec wineserver -p) </dev/null >"$build/wineserver.log" 2>&1

start=$(date +%s)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== initialising the Wine prefix $WINEPREFIX"
fi
wine wineboot --init </dev/null >"$build/wineboot.log" 2>&1 ||
    { cat "$build/wineboot.log"; echo "check-windows-reader: wineboot failed" >&2; exit 1; }
echo "== Wine prefix ready in $(($(date +%s) - start)) s"

echo "== ctest under Wine"
status=0
(cd "$build" && ctest --output-on-failure) || status=$?
echo "check-windows-reader: $([ "$status" -eq 0 ] && echo OK || echo "FAILED ($status)")"
exit "$status"
