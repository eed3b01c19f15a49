#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: input-edges.sh PATH/TO/sudoku-board
# The board on Xvfb with no window manager, where the program alone moves the focus:
#  - the click that activates the window selects the cell's text, so a digit replaces it;
#  - at the open-file limit, loading shows "Too many open files." in a report that is drawn,
#    can be read and closed, and the program goes on.
# A cell's text is read through the clipboard (Ctrl+A, Ctrl+C), as a user would copy it; the
# report's text is checked by tst_application, here only that it is drawn and answers.
set -uo pipefail
binary=$(realpath "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/x11/session.sh disable=SC2154
source "$(dirname "$0")/session.sh"
trap stop_session EXIT

for tool in Xvfb xdotool xclip xwininfo import convert prlimit; do
    command -v "$tool" >/dev/null || fail "missing $tool (Debian: xvfb xdotool xclip x11-utils imagemagick util-linux)"
done

clipboard() {
    xclip -o -selection clipboard 2>/dev/null
}

copied() {
    [[ $(clipboard) != none ]]
}

# Clicks at client coordinates of the board window.
click_at() {
    xdotool mousemove $((client_x + $1)) $((client_y + $2)) click 1
}

# The report: a visible window titled as the program (the main window is "Form1").
report_window() {
    program_window sudoku-board --onlyvisible
}

# Inactive in Qt's view: the load button, which keeps the focus, no longer shows it.
board_inactive() {
    ! button_shows_focus
}

no_report() {
    ! report_window >/dev/null
}

dominant_colour() {
    import -window "$1" "$session_dir/report.png" 2>/dev/null || return 1
    convert "$session_dir/report.png" -format %c histogram:info:- \
        | sort -rn | head -n1 | grep -o '#[0-9A-Fa-f]\{6\}'
}

is_drawn() {
    local colour
    colour=$(dominant_colour "$1") || return 1
    [[ ${colour^^} == "#${window_colour^^}" ]]
}

# Clicks cell 6, presses the keys given and copies the cell's whole text to the clipboard.
type_into_cell() {
    printf 'none' | xclip -selection clipboard
    click_at 189 140
    # Keys reach the window that has the focus on the server: the program asks for it itself.
    wait_for 10 has_focus "$app_window" || fail "the board window did not get the focus"
    xdotool key --delay 50 "$@" ctrl+a ctrl+c
    wait_for 5 copied || fail "the cell's text was not copied"
}

# Waits for the report, checks that it is drawn and answers it with the key $2.
check_report() {
    local how=$1 key=$2 report
    wait_for 20 report_window >/dev/null || fail "$how: no report appeared"
    report=$(report_window)
    # Drawn: mostly the dialog's own background, not what lay beneath it (the board's cells).
    wait_for 10 is_drawn "$report" \
        || fail "$how: the report is not drawn: it shows mostly $(dominant_colour "$report")," \
            "not the window colour #$window_colour"
    # No window manager: the program gives the report the focus itself.
    wait_for 10 has_focus "$report" || fail "$how: the report did not get the focus"
    xdotool key "$key"
    wait_for 10 no_report \
        || fail "$how: the report did not close on $key"
    note "$how: report drawn, closed with $key"
}

start_session none
mkdir -p "$session_dir/work"
cp "$top/examples/zadani.txt" "$session_dir/work/"
start_app "$binary" "$session_dir/work"
app_pid=${_pids[-1]}
read_geometry
# Sets window_colour, the form's own background.
wait_for 10 board_drawn || fail "the board window was not drawn"

# Load, then give the focus to the root window: the board window becomes inactive.
click_at 49 60
wait_for 10 board_loaded || fail "the click on the load button loaded no puzzle"
wait_for 10 button_shows_focus || fail "the click did not make the window active"
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
# Qt takes the window for inactive a moment after the X focus went, unless it comes back.
wait_for 10 board_inactive || fail "the board window stayed active"
# Cell 6 (row 1, column 6) is open: it holds one space. One click, then a digit.
type_into_cell 5
[[ $(clipboard) == 5 ]] \
    || fail "after the activating click and 5, the cell holds \"$(clipboard)\", expected \"5\""
note "the click that activated the window selected the cell: 5 replaced its space"

# No descriptor left: the lowest free number is the limit.
fd=0
while [[ -e /proc/$app_pid/fd/$fd ]]; do fd=$((fd + 1)); done
prlimit --pid "$app_pid" --nofile=$fd:$fd || fail "prlimit failed"
note "open-file limit set to $fd"
for round in 1 2; do
    click_at 49 60
    check_report "load $round at the limit" Return
done
# Still answering: a cell takes a digit and gives its text.
type_into_cell ctrl+a 7
[[ $(clipboard) == 7 ]] || fail "after the reports, the cell holds \"$(clipboard)\", expected \"7\""
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
note "passed"
