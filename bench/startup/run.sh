#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers

# Start-up benchmark: time to the first mapped window, to the first pixels drawn in it, and peak
# RSS of sudoku-board against an empty Qt window, under a private Xvfb. First as on a desktop, with
# one session bus shared by all runs; then, for the record, with no session bus at all, where
# each program's accessibility bridge makes libdbus launch a bus of its own.
# Needs a build configured with -DSUDOKU_BOARD_BENCH=ON (the ci preset; its test bench-startup
# is one run). The programs: SUDOKU_BOARD, EMPTY_WINDOW and STARTUP_DRIVER, or a build folder
# that holds them where a single-configuration build puts them.
#   bench/startup/run.sh BUILD_DIR [driver options, e.g. --runs 15]
#   SUDOKU_BOARD=... EMPTY_WINDOW=... STARTUP_DRIVER=... bench/startup/run.sh [driver options]
set -eu

if [ -z "${STARTUP_DRIVER:-}" ]; then
    if [ $# -lt 1 ]; then
        echo "usage: $0 BUILD_DIR [--runs N] [--settle-ms MS]" >&2
        exit 2
    fi
    build=$(cd "$1" && pwd)
    shift
    SUDOKU_BOARD=$build/src/sudoku-board
    EMPTY_WINDOW=$build/bench/startup/empty-window
    STARTUP_DRIVER=$build/bench/startup/startup-driver
fi
board=$SUDOKU_BOARD
empty=$EMPTY_WINDOW
driver=$STARTUP_DRIVER
for f in "$board" "$empty" "$driver"; do
    if [ ! -x "$f" ]; then
        echo "$0: $f is missing; build with -DSUDOKU_BOARD_BENCH=ON" >&2
        exit 2
    fi
done
for tool in Xvfb dbus-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing (Debian: xvfb, dbus)" >&2
        exit 2
    fi
done

# shellcheck source=tests/x11/xvfb.sh
. "$(dirname "$0")/../../tests/x11/xvfb.sh"
work=$(mktemp -d)
bus_pid=
stop() {
    if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
    bus_pid=
    stop_xvfb
}
cleanup() {
    stop
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

start_display() {
    start_xvfb "$work" 1280x1024x24
}

run_driver() {
    QT_QPA_PLATFORM=xcb "$driver" "$@" empty-window="$empty" sudoku-board="$board"
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(fc-list | wc -l) fonts"
# The board reads no files at start-up; a clean folder keeps the runs alike.
cd "$work"

echo "with a session bus shared by all runs:"
start_display
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid"
bus_pid=$(cat "$work/bus.pid")
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address") run_driver "$@"
stop

echo "with no session bus:"
start_display
(unset DBUS_SESSION_BUS_ADDRESS && run_driver "$@")
stop
