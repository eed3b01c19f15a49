#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Builds everything and runs every test and check, one step after the other, each a CMake
# preset (CMakePresets.json) or a ctest label of the ci build, and prints each step's time:
# the ci build, its format check and its unit and window tests; the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer; a Ninja Multi-Config build and its tests;
# the fuzz target; the X11 checks, one run of the start-up benchmark and the package checks;
# then the Windows build (Qt for Windows from its cache), its tests under Wine, its resources
# and the Wine checks.
#
#   scripts/test.sh                  everything (what CI runs)
#   scripts/test.sh --skip-windows   the Linux steps only: no Qt for Windows, no Wine
#
# Each ctest step keeps every test's output, passed or failed, in ctest-STEP.xml (JUnit) in
# its build folder. CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs and SUDOKU_BOARD_TEST_JOBS
# the ctest jobs (default for both: one per processor).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1

windows=true
for option in "$@"; do
  case $option in
    --skip-windows) windows=false ;;
    *) echo "usage: scripts/test.sh [--skip-windows]" >&2; exit 2 ;;
  esac
done
if $windows; then
  bash scripts/setup.sh --test --windows || exit 1
else
  bash scripts/setup.sh --test || exit 1
fi

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
jobs=${SUDOKU_BOARD_TEST_JOBS:-$(nproc)}
passed=0
failed=0
failures=()
times=()

step() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "=== $name"
  "$@" || status=$?
  local took="$((SECONDS - start)) s"
  times+=("$(printf '%-28s %6s' "$name" "$took")")
  if ((status == 0)); then
    passed=$((passed + 1))
    echo "=== $name: passed in $took"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== $name: FAILED in $took"
  fi
}

# The configure's chatter only when it fails; the checks it left out for want of their
# programs always.
configure() {
  local log
  log=$(mktemp)
  cmake --preset "$1" >"$log" 2>&1 || { cat "$log"; rm -f "$log"; return 1; }
  # The whole run has every tool installed: a check left out there is a missing install step.
  if grep -- '-- Checks left out:.*for want of' "$log" && $windows; then
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

build() {
  configure "$1" && cmake --build --preset "$1"
}

# tests PRESET STEP [ctest options]
tests() {
  local preset=$1 name=$2
  shift 2
  ctest --preset "$preset" -j "$jobs" --output-junit "ctest-$name.xml" "$@"
}

step "ci build" build ci
step "format" tests ci format -L format
step "unit and window tests" tests ci unit -L '^(unit|gui)$'
step "sanitizers build" build asan
step "tests under sanitizers" tests asan asan
step "multi-config build" build multi
step "multi-config tests" tests multi multi
step "fuzz build" build fuzz
step "fuzz" tests fuzz fuzz
step "x11" tests ci x11 -L x11
step "start-up benchmark" tests ci bench -L bench
step "package" tests ci package -L package
if $windows; then
  step "windows build" bash scripts/build-windows.sh
  step "windows tests under wine" tests windows windows
  step "windows resources" tests ci windows -L windows
  step "wine" tests ci wine -L wine
fi

echo "=== times"
printf '%s\n' "${times[@]}"
for f in "${failures[@]}"; do echo "failed: $f"; done
echo "checks: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
