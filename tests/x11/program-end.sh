#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: program-end.sh PATH/TO/sudoku-board
# How the program ends where others decide it, on Xvfb with no window manager:
#  - under each open-file limit from 6 to 20 it either shows the board drawn with its input
#    context loaded (Qt's compose plugin, which dead keys need) or ends at once with exit
#    status 217 and the one line "cannot start the window system: Too many open files": never
#    a core dump, a black window, a window without input method or a hang;
#  - started with standard input, output or error closed, it shows the board and ends with 0
#    when the window is destroyed: no warning of its own reaches the X connection;
#  - another X client destroying the board's window (xdotool windowclose) ends it with 0;
#  - destroying the error report goes on, as its close box does;
#  - the X server going away ends it with 1 and Qt's line.
set -uo pipefail
binary=$(realpath "$1")
# shellcheck source=tests/x11/session.sh disable=SC2154
source "$(dirname "$0")/session.sh"
pid=
# The start under test too, where a check fails before it ended.
trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null; stop_session' EXIT

for tool in Xvfb xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || fail "missing $tool (Debian: xvfb xdotool x11-utils imagemagick)"
done

shortage_line="sudoku-board: cannot start the window system: Too many open files"

# Waits up to $2 seconds for the process $1 to end; sets status to its exit status.
ended_within() {
    local pid=$1
    wait_for "$2" has_ended "$pid" || return 1
    status=0
    wait "$pid" || status=$?
}

# The report: a visible window titled as the program (the board's is "Form1").
report_window() {
    xdotool search --onlyvisible --name '^sudoku-board$' 2>/dev/null | head -n1 | grep .
}

no_report() {
    ! report_window >/dev/null
}

board_window() {
    xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n1 | grep .
}

# What the process $1 and each of its threads wait on, for a failure's message.
threads_of() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "  $(cat "$task/comm" 2>/dev/null) in $(cat "$task/wchan" 2>/dev/null)"
    done
    if command -v gdb >/dev/null; then
        gdb -p "$1" -batch -ex 'thread apply all bt 20' 2>/dev/null | grep '^#\|^Thread'
    fi
}

# Sets app_window once the board's window shows; true too when the process $1 has ended.
window_or_end() {
    app_window=$(board_window) || has_ended "$1"
}

start_session none
mkdir -p "$session_dir/empty"

# Each start under its own limit, in a folder without zadani.txt. A start that ends must end
# within seconds; one that shows a window must draw the board in it.
painted_from=
for limit in 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    log=$session_dir/limit-$limit.log
    (cd "$session_dir/empty" && ulimit -n "$limit" && QT_QPA_PLATFORM=xcb QT_IM_MODULE=compose \
        exec "$binary") >"$log" 2>&1 &
    pid=$!
    app_window=
    wait_for 20 window_or_end "$pid" || fail "limit $limit: neither a window nor an end within 20 s"
    if [[ -z $app_window ]]; then
        ended_within "$pid" 1 || fail "limit $limit: the program did not end"
        [[ $status == 217 ]] || fail "limit $limit: ended with $status, not 217: $(cat "$log")"
        [[ $(cat "$log") == "$shortage_line" ]] \
            || fail "limit $limit: standard error is not the one line: $(cat "$log")"
        [[ -z $painted_from ]] || fail "limit $limit: ended, though limit $painted_from drew the board"
        note "limit $limit: 217, \"Too many open files\""
        continue
    fi
    frame_window=$app_window # no window manager: no frame
    read_geometry
    wait_for 10 board_drawn || fail "limit $limit: the window shows no board (black: $(client_pixel 3 3))"
    ! grep -q 'Too many open files' "$log" || fail "limit $limit: drawn, but short of descriptors: $(cat "$log")"
    grep -q 'libcomposeplatforminputcontextplugin' "/proc/$pid/maps" \
        || fail "limit $limit: drawn, but Qt could not load its input context: $(cat "$log")"
    xdotool windowclose "$app_window"
    ended_within "$pid" 10 || fail "limit $limit: destroying the window did not end the program"
    [[ $status == 0 ]] || fail "limit $limit: the destroyed window ended it with $status, not 0"
    painted_from=${painted_from:-$limit}
    note "limit $limit: board drawn; the window destroyed, it ended with 0"
done
[[ -n $painted_from ]] || fail "the board was drawn under none of the limits"

# Each standard descriptor closed in turn. The X connection would take the lowest free number;
# the style Qt does not know makes it warn while the window system starts.
for fd in 0 1 2; do
    log=$session_dir/closed-$fd.log
    (
        cd "$session_dir/empty" || exit
        export QT_STYLE_OVERRIDE=sudoku-board-no-such-style
        unset QT_QPA_PLATFORM # the program's own choice
        case $fd in
        0) exec "$binary" <&- ;;
        1) exec "$binary" >&- ;;
        2) exec "$binary" 2>&- ;;
        esac
    ) >"$log" 2>&1 &
    pid=$!
    app_window=
    wait_for 20 window_or_end "$pid" \
        || fail "descriptor $fd closed: no window within 20 s: $(cat "$log")"$'\n'"$(threads_of "$pid")"
    [[ -n $app_window ]] || fail "descriptor $fd closed: the program ended: $(cat "$log")"
    frame_window=$app_window
    read_geometry
    wait_for 10 board_drawn || fail "descriptor $fd closed: the window shows no board"
    xdotool windowclose "$app_window"
    ended_within "$pid" 10 || fail "descriptor $fd closed: destroying the window did not end the program"
    [[ $status == 0 ]] || fail "descriptor $fd closed: it ended with $status, not 0: $(cat "$log")"
    note "descriptor $fd closed: board drawn; the window destroyed, it ended with 0"
done

# The error report destroyed: the program goes on and answers the next load; then the board
# destroyed ends it.
start_app "$binary" "$session_dir/empty"
app_pid=${_pids[-1]}
read_geometry
wait_for 10 board_drawn || fail "the board was not drawn"
xdotool mousemove $((client_x + 49)) $((client_y + 60)) click 1
wait_for 20 report_window >/dev/null || fail "load without zadani.txt: no report"
xdotool windowclose "$(report_window)"
wait_for 10 no_report || fail "the destroyed report still shows"
xdotool mousemove $((client_x + 49)) $((client_y + 60)) click 1
wait_for 20 report_window >/dev/null || fail "after the destroyed report, a load shows no report"
# No window manager: the program gives the report the focus itself.
wait_for 10 has_focus "$(report_window)" || fail "the second report did not get the focus"
xdotool key Return
wait_for 10 no_report || fail "the second report did not close on Return"
has_ended "$app_pid" && fail "the program ended with its report destroyed"
note "the report destroyed: the program went on and reported the next load"
xdotool windowclose "$app_window"
ended_within "$app_pid" 10 || fail "destroying the window did not end the program"
[[ $status == 0 ]] || fail "the destroyed window ended it with $status, not 0"
_pids=("${_pids[@]:0:${#_pids[@]}-1}")

# The X server gone: Qt says so and the program ends with 1.
start_app "$binary" "$session_dir/empty"
app_pid=${_pids[-1]}
stop_process "${_pids[0]}"
ended_within "$app_pid" 10 || fail "the program outlived its X server"
[[ $status == 1 ]] || fail "without its X server the program ended with $status, not 1"
grep -q '^The X11 connection broke' "$session_dir/app.log" \
    || fail "no word from Qt of the lost X server: $(cat "$session_dir/app.log")"
note "the X server gone: exit 1, \"$(grep '^The X11' "$session_dir/app.log")\""
_pids=()
note "passed"
