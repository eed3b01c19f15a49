#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Builds the libFuzzer target in a clang build of its own and runs it for a bounded number
# of inputs from the seed corpus in fuzz/corpus/ (left unchanged: new inputs go to a
# temporary copy). Exits non-zero on any finding; the failing input is kept in
# $BUILD_DIR/fuzz-artifacts/.
#
#   fuzz/run.sh                 200000 inputs
#   FUZZ_RUNS=5000000 fuzz/run.sh
#   FUZZ_SEED=1234 fuzz/run.sh  repeat a run (the seed is printed as "Seed: N")
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-reader-fuzz}
runs=${FUZZ_RUNS:-200000}
seed=${FUZZ_SEED:-0}   # 0: libFuzzer picks one

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSUDOKU_BOARD_FUZZ=ON -DSUDOKU_BOARD_GUI=OFF -DBUILD_TESTING=OFF
cmake --build "$build" --target fuzz-rowsplitter

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/fuzz/corpus/." "$work/"
mkdir -p "$build/fuzz-artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/fuzz/fuzz-rowsplitter" "$work" \
  -runs="$runs" -seed="$seed" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/fuzz-artifacts/" -print_final_stats=1
echo "fuzz-rowsplitter: $runs inputs, no finding"
