#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers

# Start-up benchmark: time to the first mapped window and peak RSS of sudoku-board against an
# empty Qt window, under a private Xvfb. Needs a build configured with -DSUDOKU_BOARD_BENCH=ON.
#   bench/startup/run.sh BUILD_DIR [driver options, e.g. --runs 15]
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--runs N] [--settle-ms MS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
shift
board=$build/src/sudoku-board
empty=$build/bench/startup/empty-window
driver=$build/bench/startup/startup-driver
for f in "$board" "$empty" "$driver"; do
    if [ ! -x "$f" ]; then
        echo "$0: $f is missing; build with -DSUDOKU_BOARD_BENCH=ON" >&2
        exit 2
    fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -displayfd picks a free display number and reports it once the server accepts clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r display <"$work/displayfd"

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(fc-list | wc -l) fonts"
# The board reads no files at start-up; a clean folder keeps the runs alike.
cd "$work"
DISPLAY=:$display QT_QPA_PLATFORM=xcb "$driver" "$@" empty-window="$empty" sudoku-board="$board"
