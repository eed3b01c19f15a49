#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: screen-reader.sh PATH/TO/sudoku-board
# Debian's screen reader (Orca) on the board under openbox on Xvfb, driven as a person uses it
# (screen-reader.py): load, Tab through the cells, type, move by character and by word, say
# all, flat review, the error report; the program answers after every step.
# Orca runs in a PID namespace of its own: it refuses to start beside another Orca of the same
# user, and its --replace would end every Orca on the machine. Its speech goes nowhere.
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# The shared probe is imported from the source folder, which stays as checked out.
export PYTHONDONTWRITEBYTECODE=1

for tool in Xvfb xdotool openbox orca speech-dispatcher unshare dbus-run-session /usr/bin/python3; do
    command -v "$tool" >/dev/null \
        || { echo "FAIL: missing $tool (Debian: xvfb xdotool openbox orca speech-dispatcher)" >&2; exit 1; }
done

# shellcheck source=tests/x11/session.sh
source "$here/session.sh"
# Speech into nothing: no sound device is needed.
# shellcheck disable=SC2317 # called by rerun_on_own_bus
speak_into_nothing() {
    mkdir -p "$1/home/.config/speech-dispatcher"
    printf 'DefaultModule espeak-ng\nAudioOutputMethod "libao"\n' \
        >"$1/home/.config/speech-dispatcher/speechd.conf"
    printf 'default_driver=null\n' >"$1/home/.libao"
}
# One session bus for the accessibility bus, Orca, the program and the driver, with a fresh
# home, ended with everything it started.
[[ -n ${SUDOKU_BOARD_BUS_SESSION:-} ]] || rerun_on_own_bus speak_into_nothing "$binary"
session_dir=$SUDOKU_BOARD_BUS_SESSION
wm_name=openbox
trap stop_session EXIT

start_xvfb "$session_dir" 1024x768x24 || fail "no X display"
_pids+=("$xvfb_pid")
launch_wm
wait_for 20 wm_running || fail "openbox did not start: $(cat "$session_dir/wm.log")"
# --kill-child: Orca, and speech-dispatcher that it starts, end with the namespace.
unshare --pid --fork --kill-child --mount-proc orca --debug-file="$session_dir/orca.log" \
    >"$session_dir/orca.out" 2>&1 &
orca_pid=$!
_pids+=("$orca_pid")
/usr/bin/python3 "$here/screen-reader.py" --orca-listens \
    || fail "Orca did not start: $(tail -n 5 "$session_dir/orca.out")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app "$binary" "$session_dir/work"
app_pid=${_pids[-1]}
wait_for 10 has_focus "$app_window" || fail "openbox gave the board no focus"
timeout 150 /usr/bin/python3 "$here/screen-reader.py" "$app_pid" "$orca_pid" "$session_dir/work"
status=$?
if ((status != 0)); then
    ((status == 124)) && echo "FAIL: the steps did not end within 150 s"
    echo "the program's output:"
    cat "$session_dir/app.log"
    echo "Orca's last words:"
    grep 'SPEECH OUTPUT' "$session_dir/orca.log" | tail -n 5
fi
exit "$status"
