#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: atspi-client.sh PATH/TO/sudoku-board CLIENT SECONDS
# The board on Xvfb after a session bus of its own has started the accessibility bus, and
# CLIENT, a Python script beside this one (atspi-queries.py, atspi-requests.py), asking it
# through that bus, given the program's process id and working folder: fails when the client
# fails or has not ended within SECONDS.
set -uo pipefail
binary=$(realpath "$1")
client=$2
seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
# The shared probe is imported from the source folder, which stays as checked out.
export PYTHONDONTWRITEBYTECODE=1

for tool in Xvfb xdotool dbus-run-session /usr/bin/python3; do
    command -v "$tool" >/dev/null \
        || { echo "FAIL: missing $tool (Debian: xvfb xdotool dbus)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
    || { echo "FAIL: missing pyatspi (Debian: python3-pyatspi gir1.2-atspi-2.0 at-spi2-core)" >&2; exit 1; }

# shellcheck source=tests/x11/session.sh
source "$here/session.sh"
# One session bus for the accessibility bus, the program and the client, with a fresh home,
# ended with everything it started.
[[ -n ${SUDOKU_BOARD_BUS_SESSION:-} ]] || rerun_on_own_bus "" "$binary" "$client" "$seconds"
session_dir=$SUDOKU_BOARD_BUS_SESSION
wm_name=none
trap stop_session EXIT

start_xvfb "$session_dir" 1024x768x24 || fail "no X display"
_pids+=("$xvfb_pid")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app "$binary" "$session_dir/work"
timeout "$seconds" /usr/bin/python3 "$here/$client" "${_pids[-1]}" "$session_dir/work"
status=$?
if ((status != 0)); then
    ((status == 124)) && echo "FAIL: $client did not end within $seconds s"
    echo "the program's output (its last 40 lines):"
    tail -n 40 "$session_dir/app.log"
fi
exit "$status"
