#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: dead-keys.sh PATH/TO/sudoku-board
# Dead keys and Compose sequences on the board, typed on the Czech layout as its users type them,
# on Xvfb with no window manager, through Qt's own compose input (no input method configured):
#  - before a load, a plain cell takes what they compose and the layout's letters, so the
#    compose input and the layout are in use;
#  - after a load, they leave a given's text as it was, as do the letters of the number row
#    (unshifted it gives + ě š č ř ž ý á í é, digits need Shift), and an open cell takes a digit
#    and nothing else.
# The keys go by keycode through XTest (x11-request.py keycodes), so the server's layout turns
# them into keysyms as a Czech keyboard does; xdotool key, which would put a keysym on a spare
# keycode, sends only the copy keys. A cell's text is read through the clipboard (Ctrl+A,
# Ctrl+C), as a user copies it.
set -uo pipefail
binary=$(realpath "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/x11/session.sh disable=SC2154
source "$(dirname "$0")/session.sh"
trap stop_session EXIT

for tool in Xvfb xdotool xclip xwininfo import convert setxkbmap python3; do
    command -v "$tool" >/dev/null \
        || fail "missing $tool (Debian: xvfb xdotool xclip x11-utils imagemagick x11-xkb-utils python3)"
done

# Qt picks its compose input on X11 when no input method is named; the compose table is the
# locale's.
unset QT_IM_MODULE XMODIFIERS GTK_IM_MODULE
export LC_ALL=C.UTF-8

clipboard() {
    xclip -o -selection clipboard 2>/dev/null
}

copied() {
    [[ $(clipboard) != none ]]
}

# For a failure's message: whether the program still runs, and what it said.
app_state() {
    if kill -0 "${_pids[-1]}" 2>/dev/null; then
        echo "the program runs; its output: $(cat "$session_dir/app.log")"
    else
        echo "the program has ended; its output: $(cat "$session_dir/app.log")"
    fi
}

# The keys of the cz layout by keycode (shift+ where Shift is held): the dead key left of
# Backspace (acute, with Shift caron), the letters used, the number row, and Menu, which is
# Compose with compose:menu.
declare -A cz=([dead_acute]=21 [dead_caron]=shift+21 [e]=26 [c]=54 [minus]=61 [period]=60
    [Multi_key]=135 [plus]=10 [ecaron]=11 [scaron]=12 [ccaron]=13 [rcaron]=14 [zcaron]=15
    [yacute]=16 [aacute]=17 [iacute]=18 [eacute]=19 [2]=shift+11 [5]=shift+14)

# Clicks the cell at row $1, column $2, types the keys that follow (their cz names) and copies
# the cell's whole text to the clipboard.
type_into_cell() {
    local columns=(112 164 216 272 324 376 432 484 536) rows=(10 63 115 170 223 275 330 383 435)
    local x=$((client_x + columns[$2 - 1] + 25)) y=$((client_y + rows[$1 - 1] + 25))
    shift 2
    printf 'none' | xclip -selection clipboard
    xdotool mousemove "$x" "$y" click 1
    # Generous waits: the checks share two processors with others (taskset -c 0,1) and a busy
    # moment there has held a step for seconds.
    wait_for 20 has_focus "$app_window" \
        || fail "the board window did not get the focus; it has $(xdotool getwindowfocus 2>&1 | head -n1); $(app_state)"
    local key keycodes=()
    for key; do
        keycodes+=("${cz[$key]:?no cz key $key}")
    done
    python3 -S "$(dirname "$0")/x11-request.py" keycodes "${keycodes[@]}" \
        || fail "the keys were not sent"
    xdotool key --delay 50 ctrl+a ctrl+c
    wait_for 20 copied || fail "the cell's text was not copied; $(app_state)"
}

# Row $1, column $2 holds $3 after the keys that follow.
expect_cell() {
    local row=$1 column=$2 expected=$3
    shift 3
    type_into_cell "$row" "$column" "$@"
    [[ $(clipboard) == "$expected" ]] \
        || fail "row $row, column $column: after $* the cell holds \"$(clipboard)\", expected \"$expected\""
    note "row $row, column $column: $* leaves \"$expected\""
}

start_session none
# Before the program starts, which then reads this layout.
setxkbmap -layout cz -option compose:menu || fail "setxkbmap failed"
mkdir -p "$session_dir/work"
cp "$top/examples/zadani.txt" "$session_dir/work/"
start_app "$binary" "$session_dir/work"
read_geometry
# Sets window_colour, the form's own background.
wait_for 10 board_drawn || fail "the board window was not drawn"

# Before a load every cell takes any text: what the keys compose shows, and the layout's own
# letters.
expect_cell 1 1 é dead_acute e
expect_cell 1 2 č dead_caron c
expect_cell 1 3 – Multi_key minus minus period
expect_cell 1 4 ěšč ecaron scaron ccaron

xdotool mousemove $((client_x + 49)) $((client_y + 60)) click 1
wait_for 10 board_loaded || fail "the click on the load button loaded no puzzle"

# The sample's givens " 8", " 4" and " 7" begin row 1, " 2" is row 2, column 4.
expect_cell 1 1 " 8" dead_acute e
expect_cell 1 2 " 4" dead_acute dead_acute
expect_cell 1 4 " 7" dead_caron c
expect_cell 2 4 " 2" Multi_key minus minus period
expect_cell 1 1 " 8" plus ecaron scaron ccaron rcaron zcaron yacute aacute iacute eacute 2
# The open cells of row 1 take a digit, and nothing composed nor a letter of the number row.
expect_cell 1 6 5 5
expect_cell 1 9 2 2
expect_cell 1 7 " " dead_acute e
expect_cell 1 8 " " Multi_key minus minus period
expect_cell 1 8 " " plus ecaron scaron ccaron rcaron zcaron yacute aacute iacute eacute
kill -0 "${_pids[-1]}" 2>/dev/null || fail "the program ended"
note "passed"
