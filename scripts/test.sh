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
# and the Wine checks; last the same Linux steps again in a minimal Debian 13 root
# (scripts/debian-root.sh trixie), each counted as a step of its own, "debian 13: NAME".
# The Windows steps run on this machine (Debian 12) only, not in the Debian 13 root.
#
#   scripts/test.sh                  everything (what CI runs)
#   scripts/test.sh --skip-windows   the Linux steps only: no Qt for Windows, no Wine
#   scripts/test.sh --host-only      no Debian 13 root: this machine's steps only
#
# Each ctest step keeps every test's output, passed or failed, in ctest-STEP.xml (JUnit) in
# its build folder. CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs and SUDOKU_BOARD_TEST_JOBS
# the ctest jobs (default for both: one per processor).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1

windows=true
roots=true
for option in "$@"; do
  case $option in
    --skip-windows) windows=false ;;
    --host-only) roots=false ;;
    *) echo "usage: scripts/test.sh [--skip-windows] [--host-only]" >&2; exit 2 ;;
  esac
done
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
# A Debian 13 machine is the leg itself.
[[ $release != trixie ]] || roots=false
# Qt for Windows is built from Debian 12's qt6-base source, so elsewhere the command as the
# README writes it runs the Linux steps and says why the others are left out.
if $windows && [[ $release != bookworm ]]; then
  echo "test.sh: the Windows build and its checks run on Debian 12 only; here ($release) they are left out"
  windows=false
fi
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

# record NAME passed|failed SECONDS: a step's result, counted, and written to
# SUDOKU_BOARD_STEP_LOG when that is set (debian-root.sh reads it from its root).
record() {
  local name=$1 result=$2 took="$3 s"
  times+=("$(printf '%-40s %6s' "$name" "$took")")
  if [[ $result == passed ]]; then
    passed=$((passed + 1))
    echo "=== $name: passed in $took"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== $name: FAILED in $took"
  fi
  [[ -z ${SUDOKU_BOARD_STEP_LOG:-} ]] || echo "$result $3 $name" >>"$SUDOKU_BOARD_STEP_LOG"
}

step() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "=== $name"
  "$@" || status=$?
  record "$name" "$( ((status == 0)) && echo passed || echo failed)" $((SECONDS - start))
}

# The Linux steps in a Debian root: the root's own making as one step, then each of its steps
# as one here. Status 1 from debian-root.sh is a step that failed inside, counted as such.
leg() {
  local suite=$1 name=$2 log start=$SECONDS status=0 result took rest inside=0
  log=$(mktemp)
  echo "=== $name"
  bash scripts/debian-root.sh "$suite" --steps "$log" || status=$?
  while read -r result took rest; do inside=$((inside + took)); done <"$log"
  inside=$((SECONDS - start - inside))
  record "$name: root and set-up" "$( ((status <= 1)) && echo passed || echo failed)" \
    $((inside > 0 ? inside : 0))
  while read -r result took rest; do
    record "$name: $rest" "$result" "$took"
  done <"$log"
  rm -f "$log"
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
# Registered only where the clang-format version the check holds to is found.
if ctest --preset ci -N -L format | grep -q 'Total Tests: [1-9]'; then
  step "format" tests ci format -L format
else
  echo "=== format: left out, no clang-format $(sed -n 's/^version=//p' scripts/check-format.sh) here"
fi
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
if $roots; then leg trixie "debian 13"; fi

echo "=== times"
printf '%s\n' "${times[@]}"
for f in "${failures[@]}"; do echo "failed: $f"; done
echo "checks: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
