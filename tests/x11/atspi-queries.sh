#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: atspi-queries.sh PATH/TO/sudoku-board
# The board on Xvfb, asked through the real accessibility bus what screen readers and other
# AT-SPI clients ask of its given, open and typed cells (atspi-queries.py): the program answers
# every question, stays idle, and inserts only the text it is sent.
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

for tool in Xvfb xdotool dbus-run-session /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: missing $tool (Debian: xvfb xdotool dbus)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "FAIL: missing pyatspi (Debian: python3-pyatspi gir1.2-atspi-2.0 at-spi2-core)" >&2; exit 1; }

# One session bus for the accessibility bus, the program and the client, with a fresh home,
# ended with everything it started.
if [[ -z ${SUDOKU_BOARD_ATSPI_SESSION:-} ]]; then
    dir=$(mktemp -d "${TMPDIR:-/tmp}/sudoku-board-atspi.XXXXXX")
    mkdir -p "$dir/home" "$dir/run" "$dir/work"
    chmod 700 "$dir/run"
    cp "$top/examples/zadani.txt" "$dir/work/"
    status=0
    HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_CACHE_HOME=$dir/home/.cache \
        XDG_RUNTIME_DIR=$dir/run SUDOKU_BOARD_ATSPI_SESSION=$dir \
        dbus-run-session -- bash "$0" "$binary" || status=$?
    rm -rf "$dir"
    exit "$status"
fi
dir=$SUDOKU_BOARD_ATSPI_SESSION

# shellcheck source=tests/x11/session.sh
source "$here/session.sh"
app_pid=
finish() {
    if [[ -n $app_pid ]]; then
        stop_process "$app_pid"
    fi
    stop_xvfb
}
trap finish EXIT

start_xvfb "$dir" 1024x768x24 || fail "no X display"
(cd "$dir/work" && QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$binary") \
    >"$dir/app.log" 2>&1 &
app_pid=$!
timeout 20 xdotool search --sync --name '^Form1$' >/dev/null 2>&1 \
    || fail "no window \"Form1\" appeared: $(cat "$dir/app.log")"
timeout 120 /usr/bin/python3 "$here/atspi-queries.py" "$app_pid"
status=$?
((status == 124)) && echo "FAIL: the questions did not end within 120 s"
if ((status != 0)); then
    echo "the program's output:"
    cat "$dir/app.log"
fi
exit "$status"
