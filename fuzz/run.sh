#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Runs the libFuzzer target for a bounded number of inputs from the seed corpus in
# fuzz/corpus/ (left unchanged: new inputs go to a temporary copy). Exits non-zero on any
# finding; the failing input is kept in fuzz-artifacts/ beside the fuzzer. The "fuzz" preset
# builds it and runs this as a test:
#
#   cmake --preset fuzz && cmake --build --preset fuzz && ctest --preset fuzz
#   fuzz/run.sh FUZZER                 200000 inputs
#   FUZZ_RUNS=5000000 fuzz/run.sh FUZZER
#   FUZZ_SEED=1234 fuzz/run.sh FUZZER  repeat a run (the seed is printed as "Seed: N")
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzzer=${1:?usage: fuzz/run.sh FUZZER}
runs=${FUZZ_RUNS:-200000}
seed=${FUZZ_SEED:-0}   # 0: libFuzzer picks one
artifacts=$(cd "$(dirname "$fuzzer")" && pwd)/fuzz-artifacts

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/fuzz/corpus/." "$work/"
mkdir -p "$artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$fuzzer" "$work" \
  -runs="$runs" -seed="$seed" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
echo "fuzz-rowsplitter: $runs inputs, no finding"
