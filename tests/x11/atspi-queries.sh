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
# The shared probe is imported from the source folder, which stays as checked out.
export PYTHONDONTWRITEBYTECODE=1

for tool in Xvfb xdotool dbus-run-session /usr/bin/python3; do
    command -v "$tool" >/dev/null \
        || { echo "FAIL: missing $tool (Debian: xvfb xdotool dbus)" >&2; exit 1; }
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
    # The bus daemon's notes on activated services are left out.
    HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_CACHE_HOME=$dir/home/.cache \
        XDG_RUNTIME_DIR=$dir/run SUDOKU_BOARD_ATSPI_SESSION=$dir \
        dbus-run-session -- bash "$0" "$binary" 2>&1 | grep --line-buffered -v '^dbus-daemon\['
    status=${PIPESTATUS[0]}
    rm -rf "$dir"
    exit "$status"
fi

# shellcheck source=tests/x11/session.sh
source "$here/session.sh"
session_dir=$SUDOKU_BOARD_ATSPI_SESSION
wm_name=none
trap stop_session EXIT

start_xvfb "$session_dir" 1024x768x24 || fail "no X display"
_pids+=("$xvfb_pid")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app "$binary" "$session_dir/work"
timeout 120 /usr/bin/python3 "$here/atspi-queries.py" "${_pids[-1]}"
status=$?
if ((status != 0)); then
    ((status == 124)) && echo "FAIL: the questions did not end within 120 s"
    echo "the program's output:"
    cat "$session_dir/app.log"
fi
exit "$status"
