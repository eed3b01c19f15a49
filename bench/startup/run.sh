#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers

# Start-up benchmark: time to the first mapped window, to the first pixels drawn in it, from a
# click at once to its answer, and peak RSS of sudoku-board against an empty Qt window and
# against that window with one line edit in the cells' font (the floor with text), under a
# private Xvfb. First as on a desktop, with
# one session bus shared by all runs; then, for the record, with no session bus at all, where
# each program's accessibility bridge makes libdbus launch a bus of its own.
# Needs a build configured with -DSUDOKU_BOARD_BENCH=ON (the ci preset; its test bench-startup
# is one run). The programs: SUDOKU_BOARD, EMPTY_WINDOW, LINE_EDIT_WINDOW and STARTUP_DRIVER,
# or a build folder that holds them where a single-configuration build puts them.
#   bench/startup/run.sh BUILD_DIR [driver options, e.g. --runs 15]
#   SUDOKU_BOARD=... EMPTY_WINDOW=... LINE_EDIT_WINDOW=... STARTUP_DRIVER=... bench/startup/run.sh [driver options]
# With WINDOWS_BUILD (the Windows build's folder: the portable folder, empty-window.exe and
# line-edit-window.exe), then also the three Windows programs built with the same Qt, under
# Wine (a prefix of its own, its server started before the runs) on the same Xvfb; the two
# windows run from a copy of the portable folder, with the same Qt libraries and plugins
# beside them. WINE_FONTCONFIG_FILE, when set, is the fontconfig file that Wine alone reads
# (the host faces it shows to the programs); WINE_TAHOMA, when set, is the family that stands
# for Tahoma, the face of Windows' dialog font, which Debian's Wine lacks. Beside the family
# count of fontconfig (fc-list), the run prints the families Wine itself enumerates.
# To compare with another build of the board in the same interleaved runs: SUDOKU_BOARD_BEFORE
# (its Linux program) and WINDOWS_PORTABLE_BEFORE (its portable folder, under Wine).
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
    LINE_EDIT_WINDOW=$build/bench/startup/line-edit-window
    STARTUP_DRIVER=$build/bench/startup/startup-driver
fi
board=$SUDOKU_BOARD
empty=$EMPTY_WINDOW
line_edit=${LINE_EDIT_WINDOW:?set LINE_EDIT_WINDOW too}
driver=$STARTUP_DRIVER
for f in "$board" "$empty" "$line_edit" "$driver"; do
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

top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/x11/xvfb.sh
. "$top/tests/x11/xvfb.sh"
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
    set -- "$@" empty-window="$empty" line-edit="$line_edit" sudoku-board="$board"
    if [ -n "${SUDOKU_BOARD_BEFORE:-}" ]; then set -- "$@" sudoku-board-before="$SUDOKU_BOARD_BEFORE"; fi
    QT_QPA_PLATFORM=xcb "$driver" "$@"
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

if [ -n "${WINDOWS_BUILD:-}" ]; then
    echo "the Windows build under Wine:"
    # shellcheck source=scripts/wine-prefix.sh
    . "$top/scripts/wine-prefix.sh"
    portable=$WINDOWS_BUILD/sudoku-board-windows-x64
    mkdir -p "$work/windows"
    cp -R "$portable/." "$work/windows/"
    rm "$work/windows/sudoku-board.exe"
    cp "$WINDOWS_BUILD/empty-window.exe" "$WINDOWS_BUILD/line-edit-window.exe" "$work/windows/"
    for p in empty-window line-edit-window; do
        printf '#!/bin/sh\nexec wine "%s"\n' "$work/windows/$p.exe" >"$work/$p-wine"
    done
    printf '#!/bin/sh\nexec wine "%s"\n' "$portable/sudoku-board.exe" >"$work/board-wine"
    set -- "$@" empty-window="$work/empty-window-wine" line-edit="$work/line-edit-window-wine" \
        sudoku-board="$work/board-wine"
    if [ -n "${WINDOWS_PORTABLE_BEFORE:-}" ]; then
        printf '#!/bin/sh\nexec wine "%s"\n' "$WINDOWS_PORTABLE_BEFORE/sudoku-board.exe" >"$work/board-before-wine"
        set -- "$@" sudoku-board-before="$work/board-before-wine"
    fi
    chmod +x "$work"/*-wine
    start_display
    if [ -n "${WINE_FONTCONFIG_FILE:-}" ]; then
        FONTCONFIG_FILE=$WINE_FONTCONFIG_FILE
        export FONTCONFIG_FILE
    fi
    wine_environment "$work/wine"
    (exec wineserver -p) </dev/null >/dev/null 2>&1
    init_wine_prefix "$work/wineboot.log" || { cat "$work/wineboot.log" >&2; exit 1; }
    if [ -n "${WINE_TAHOMA:-}" ]; then
        # Windows' dialog font "MS Shell Dlg" is Tahoma; Debian's Wine has no Tahoma.
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ /d "$WINE_TAHOMA" /f \
            </dev/null >>"$work/wineboot.log" 2>&1
        echo "Tahoma is $WINE_TAHOMA"
    fi
    echo "host faces that fontconfig offers Wine: $(fc-list | wc -l);" \
        "families that Wine enumerates: $(wine "$WINDOWS_BUILD/font-families.exe" </dev/null 2>/dev/null | tr -d '\r')"
    "$driver" "$@"
    wineserver -k || true
    stop
fi
