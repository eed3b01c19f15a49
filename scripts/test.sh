#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Builds everything and runs every test and check: the test suite with warnings as errors,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz target,
# the window under real window managers and with none, the package, a multi-config build,
# the Windows resources, and the Windows build with its tests under Wine and its installer.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh --test || exit 1

jobs=$(nproc)
passed=0
failed=0
failures=()

step() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== $name FAILED"
  fi
}

build_and_test() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DSUDOKU_BOARD_WERROR=ON -DSUDOKU_BOARD_REQUIRE_TESTS=ON "$@" \
    >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" || return 1
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

sanitized() (
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS=suppressions="$top/tests/lsan.supp":print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DSUDOKU_BOARD_SANITIZE=ON
)

# CMake's default on Windows (Visual Studio) keeps each configuration in a folder of its own.
multi_config() {
  mkdir -p build-multi
  cmake -S . -B build-multi -G "Ninja Multi-Config" -DSUDOKU_BOARD_WERROR=ON >build-multi/configure.log 2>&1 \
    || { cat build-multi/configure.log; return 1; }
  cmake --build build-multi --config Release -j "$jobs"
}

# The cross build's tests, each through scripts/wine-run.sh (the build's emulator); then the
# prefix's Wine server is stopped rather than left to end by itself.
windows_tests() {
  local status=0
  ctest --test-dir build-windows/build -j "$jobs" --output-on-failure --timeout 300 || status=$?
  WINEPREFIX=$top/build-windows/build/wine/prefix wineserver -k 2>/dev/null || true
  return "$status"
}

step "format" bash scripts/check-format.sh
step "tests" build_and_test build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUDOKU_BOARD_BENCH=ON
step "tests under sanitizers" sanitized
step "fuzz" bash fuzz/run.sh
step "window managers" bash scripts/check-x11.sh build-ci/src/sudoku-board
step "input at the edges, no window manager" bash tests/x11/input-edges.sh build-ci/src/sudoku-board
step "start-up benchmark, one run" bash bench/startup/run.sh build-ci --runs 1
step "package" bash scripts/check-package.sh build-ci
step "multi-config build" multi_config
step "windows resources" bash scripts/check-windows-resources.sh --self-test
step "windows build" bash scripts/build-windows.sh build-windows
step "windows tests under wine" windows_tests
step "windows installer round trip" bash scripts/check-windows-installer.sh build-windows
step "windows window under wine" bash scripts/check-wine-window.sh build-windows

for f in "${failures[@]}"; do echo "failed: $f"; done
echo "checks: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
