#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: fixed-border.sh PATH/TO/sudoku-board WINDOW-MANAGER
# The board window under one real window manager on Xvfb: placed with its frame at 320,142,
# client 657x500, no resize by dragging the frame, maximise shows Panel10 with the board at the
# top left, restore gives back the size and the place; the same again after a restore.
set -uo pipefail
binary=$(realpath "$1")
wm_name=$2
# shellcheck source=tests/x11/session.sh
source "$(dirname "$0")/session.sh"
trap stop_session EXIT

expect_normal() {
    settle
    [[ ${client_w}x${client_h} == 657x500 ]] \
        || fail "$1: client is ${client_w}x${client_h}, expected 657x500"
    # The frame as the window manager announces it: mutter's X frame also holds invisible
    # sizing borders around the visible one.
    local corner=$((client_x - left)),$((client_y - top))
    [[ $corner == 320,142 ]] \
        || fail "$1: frame's top-left corner is at $corner, expected 320,142"
}

# Drags from a point of the frame (relative to its top-left corner) by dx,dy.
drag() {
    local name=$1 x=$(($2)) y=$(($3)) dx=$4 dy=$5 i
    xdotool mousemove $((frame_x + x)) $((frame_y + y))
    sleep 0.2
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((frame_x + x + dx * i / 8)) $((frame_y + y + dy * i / 8))
        sleep 0.05
    done
    xdotool mouseup 1
    expect_normal "after a drag of the $name by $dx,$dy"
}

drags() {
    # The frame's outer pixels, the sizing border of every default theme; corners a little
    # inside, where xfwm4 has its corner handle. Where the sizing border lies outside the frame
    # (kwin's Breeze), sizing_reach moves each point out. Each of these drags resizes a plain
    # window.
    drag "bottom-right corner" "frame_w - 3 + sizing_reach" "frame_h - 3 + sizing_reach" 150 120
    drag "right border" "frame_w - 1 + sizing_reach" "frame_h / 2" 150 0
    drag "bottom border" "frame_w / 2" "frame_h - 1 + sizing_reach" 0 120
    drag "left border" "-sizing_reach" "frame_h / 2" -150 0
    drag "bottom-right corner" "frame_w - 3 + sizing_reach" "frame_h - 3 + sizing_reach" -100 -80
}

expect_maximized() {
    local how=$1 colour
    wait_for 5 is_maximized || fail "$how: the window did not become maximised"
    settle
    ((client_w > 657 && client_h > 500)) \
        || fail "$how: maximised client is ${client_w}x${client_h}, not larger than 657x500"
    ((client_w >= 901 && client_h >= 301)) \
        || fail "$how: maximised client ${client_w}x${client_h} does not reach Panel10"
    colour=$(client_pixel 900 300)
    [[ $colour == 646464 ]] || fail "$how: client 900,300 (inside Panel10) is #$colour, expected #646464"
    colour=$(client_pixel 108 200)
    [[ $colour == 696969 ]] \
        || fail "$how: client 108,200 (the backdrop) is #$colour, expected #696969: board not at the top left"
    note "$how: client ${client_w}x${client_h} at $client_x,$client_y, Panel10 and board seen"
}

start_session "$wm_name"
start_app "$binary"
read -r left right top bottom < <(xprop -id "$app_window" _NET_FRAME_EXTENTS \
    | sed 's/.*= //; s/,//g')
note "frame extents left $left right $right top $top bottom $bottom"
expect_normal "at start"
icons=$(xprop -len 100000000 -id "$app_window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[[ $icons == "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) " ]] \
    || fail "the window's icon has ${icons:-no images}, expected 16, 32, 48, 64, 128 and 256 px"
note "window icon: 16, 32, 48, 64, 128 and 256 px"
drags
note "drags left the size at 657x500"

# A _NET_WM_STATE request, as a taskbar or a key binding sends it.
wmctrl -i -r "$app_window" -b add,maximized_vert,maximized_horz || fail "wmctrl failed"
expect_maximized "_NET_WM_STATE request"
wmctrl -i -r "$app_window" -b remove,maximized_vert,maximized_horz || fail "wmctrl failed"
# shellcheck disable=SC2016
wait_for 5 bash -c '! xprop -id "$0" _NET_WM_STATE | grep -q MAXIMIZED_HORZ' "$app_window" \
    || fail "the window stayed maximised after the request to restore"
expect_normal "after restore"

# The limits must be back once restored.
drags

# A double click on the title bar, the user's own way (metacity and mutter show no maximise
# button by default).
read_geometry
xdotool mousemove $((client_x + client_w / 2)) $((client_y - top / 2))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
expect_maximized "double click on the title bar"
xdotool mousemove $((client_x + client_w / 2)) $((client_y - top / 2))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
expect_normal "after a second double click"
drags
note "passed"
