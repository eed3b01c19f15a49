#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: fixed-border.sh PATH/TO/sudoku-board WINDOW-MANAGER [--rounds N]
# The board window under one real window manager on Xvfb (openbox, xfwm4, metacity, mutter,
# kwin_x11, icewm, fluxbox; kwin_x11 needs its Breeze decoration, Debian kwin-style-breeze, for
# a title bar): placed with its frame at 320,142, client 657x500 with the fixed border's size
# hints, no resize by dragging the frame, by a keyboard resize or by another program, while
# another program moves it to 500,300; maximise (both directions, or horizontally alone) shows Panel10 with the board at the top left, restore
# gives back the size, the place and the hints. Then N times (20 unless given) maximise,
# restore, drag, and maximise, restore, keyboard resize. Under kwin_x11 also a task bar's
# maximise and restore 1 ms apart, and a screen no larger than the window.
set -uo pipefail
binary=$(realpath "$1")
wm_name=$2
rounds=20
if [[ ${3:-} == --rounds ]]; then
    rounds=${4:?--rounds needs a number}
fi
for tool in Xvfb xdotool xwininfo xprop wmctrl import convert dbus-launch python3 "$wm_name"; do
    command -v "$tool" >/dev/null \
        || { echo "FAIL: missing $tool (Debian: xvfb xdotool x11-utils wmctrl imagemagick dbus-x11 python3 and the window manager)" >&2; exit 1; }
done
here=$(dirname "$0")
# shellcheck source=tests/x11/session.sh
source "$here/session.sh"
trap stop_session EXIT

x11_request() {
    python3 -S "$here/x11-request.py" "$@"
}

# The fixed border's WM_NORMAL_HINTS: minimum = base = the normal size, one step of the whole
# desktop.
set_fixed_hints() {
    step_w=${SCREEN_SIZE%x*} step_h=${SCREEN_SIZE#*x}
    fixed_hints="minimum size: 657 by 500|resize increment: $step_w by $step_h|base size: 657 by 500"
}
set_fixed_hints

# Client 657x500 with its frame's corner at the place (unless place_checked is false), not
# maximised, with the fixed border's hints. Two tools a time, as this is polled.
place=320,142
place_checked=true
is_normal() {
    local properties found
    read -r client_x client_y client_w client_h < <(geometry_of "$app_window")
    [[ ${client_w}x${client_h} == 657x500 ]] || return 1
    ! $place_checked || [[ $((client_x - left)),$((client_y - top)) == "$place" ]] || return 1
    properties=$(xprop -id "$app_window" _NET_WM_STATE WM_NORMAL_HINTS) || return 1
    [[ $properties != *_NET_WM_STATE_MAXIMIZED_* ]] || return 1
    found=$(grep -oE "$fixed_hints" <<<"$properties" | sort -u | wc -l)
    ((found == 3))
}

microseconds() {
    echo "${EPOCHREALTIME//[!0-9]/}"
}

# Polls until the window is in its normal state and stays so for a quarter of a second; the
# hints are read each time. No X event tells that a manager is done with a drag, a key or a
# request, so the state must hold a while: a quarter of a second, the margin this check has
# kept under all five managers. A change a manager made later still would go unseen.
expect_normal() {
    local since='' deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        if ! is_normal; then
            since=
        elif [[ -z $since ]]; then
            since=$(microseconds)
        elif (($(microseconds) - since >= 250000)); then
            return 0
        fi
        sleep 0.05
    done
    fail "$1: client ${client_w}x${client_h}, frame corner $((client_x - left)),$((client_y - top))," \
        "expected 657x500 at $place with the hints $fixed_hints;" \
        "$(xprop -id "$app_window" _NET_WM_STATE WM_NORMAL_HINTS | tr -s '\t\n' '  ')"
}

is_restored() {
    ! is_maximized
}

# Drags from a point of the frame (relative to its top-left corner) by dx,dy, in eight steps.
# The pauses are a hand's pace, not waits for a state, which a manager does not show: the
# pointer rests on the border for 0.1 s before the press, and the motions come 20 ms apart
# (a drag of 0.16 s), not all within a millisecond as xdotool would send them.
drag() {
    read_geometry
    local name=$1 x=$((frame_x + $2)) y=$((frame_y + $3)) dx=$4 dy=$5 i moves=()
    for i in 1 2 3 4 5 6 7 8; do
        moves+=(mousemove $((x + dx * i / 8)) $((y + dy * i / 8)) sleep 0.02)
    done
    xdotool mousemove "$x" "$y" sleep 0.1 mousedown 1 "${moves[@]}" mouseup 1
    expect_normal "$name by $dx,$dy"
}

# The frame's outer pixels, the sizing border of every default theme; corners a little inside,
# where xfwm4 has its corner handle. Where the sizing border lies outside the frame (kwin's
# Breeze), sizing_reach moves each point out. Each of these drags resizes a plain window.
drag_corner() {
    drag "$1, a drag of the bottom-right corner" \
        "frame_w - 3 + sizing_reach" "frame_h - 3 + sizing_reach" 150 120
}

drags() {
    drag_corner "$1"
    # fluxbox's borders and its bottom handle move the window; only its corners resize.
    if [[ $wm_name != fluxbox ]]; then
        drag "$1, a drag of the right border" "frame_w - 1 + sizing_reach" "frame_h / 2" 150 0
        drag "$1, a drag of the bottom border" "frame_w / 2" "frame_h - 1 + sizing_reach" 0 120
        drag "$1, a drag of the left border" "-sizing_reach" "frame_h / 2" -150 0
    fi
    drag "$1, a drag of the bottom-right corner inwards" \
        "frame_w - 3 + sizing_reach" "frame_h - 3 + sizing_reach" -100 -80
}

# Sends keys once the window manager holds the keyboard or the pointer: its menu or its resize
# has started, and the keys go there. Keys 50 ms apart, a typist's pace: a manager takes each
# as it comes and shows nothing when it has.
keys_to_manager() {
    x11_request wait-grab on 10 || fail "$1: the window manager took no grab"
    xdotool key --delay 50 "${@:2}"
}

# Waits until the manager's operation that the last keys ended is over.
manager_done() {
    x11_request wait-grab off 10 || fail "$1: the window manager kept its grab"
}

# The windows on the screen, the manager's menus among them.
shown_windows() {
    xdotool search --maxdepth 1 --onlyvisible --class '' | wc -l
}

shown_windows_are() {
    (($(shown_windows) == $1))
}

# A keyboard resize as a window menu starts it, then one step right and down (metacity and
# mutter take the first arrow to choose the edge), confirmed with Return.
keyboard_resize() {
    local attempt
    # fluxbox has none: it takes the request's keyboard mode for a resize by the pointer.
    [[ $wm_name == fluxbox ]] && return 0
    xdotool windowactivate --sync "$app_window" 2>/dev/null || xdotool windowfocus "$app_window"
    # Now and then (about one in 300 here, more under load) a manager lets a request pass without
    # starting the resize: it is sent again, up to three times.
    for attempt in 1 2 3; do
        x11_request keyboard-resize "$app_window" || fail "the keyboard resize request failed"
        x11_request wait-grab on 10 && break
        ((attempt < 3)) || fail "$1: the window manager took no grab"
        note "$1: keyboard resize request $attempt of 3 did not start a resize"
    done
    xdotool key --delay 50 Right Right Down Return
    manager_done "$1"
    expect_normal "$1"
}

# The user's own keys for the same: Alt+F8, or the window menu's "Resize" in openbox.
keyboard_resize_by_keys() {
    local windows
    xdotool windowactivate --sync "$app_window" 2>/dev/null || xdotool windowfocus "$app_window"
    case $wm_name in
        openbox)
            windows=$(shown_windows)
            xdotool key alt+space
            keys_to_manager "the window menu" Down Down Down Down Down Return
            # The menu has closed, and its grab has gone over to the resize.
            wait_for 10 shown_windows_are "$windows" || fail "the window menu did not close"
            ;;
        metacity | mutter | xfwm4 | icewm) xdotool key alt+F8 ;;
        *) return 0 ;; # bare kwin has no global shortcuts, nor fluxbox one for resizing
    esac
    keys_to_manager "a keyboard resize by keys" Right Right Down Return
    manager_done "a keyboard resize by keys"
    expect_normal "a keyboard resize by keys"
}

# Maximised, large enough to show Panel10, and painted: Panel10 at client 900,300 and the backdrop
# beside the board's first column at 108,200, so the board is still at the top left.
maximized_view() {
    colours=
    is_maximized || return 1
    read -r client_x client_y client_w client_h < <(geometry_of "$app_window")
    ((client_w >= 901 && client_h >= 301)) || return 1
    import -window root -depth 8 "$session_dir/screen.ppm" || return 1
    colours=$(convert "$session_dir/screen.ppm" -format \
        "%[hex:p{$((client_x + 900)),$((client_y + 300))}] %[hex:p{$((client_x + 108)),$((client_y + 200))}]" info:)
    [[ $colours == "646464 696969" ]]
}

expect_maximized() {
    wait_for 10 maximized_view \
        || fail "$1: maximised $(is_maximized && echo yes || echo no), client ${client_w}x${client_h}," \
            "client 900,300 and 108,200 are ${colours:-not read}, expected Panel10 646464 and the" \
            "backdrop 696969"
}

# A _NET_WM_STATE request, as a taskbar or a key binding sends it (both directions, or
# horizontally alone), or a double click on the title bar, the user's own way (metacity and
# mutter show no maximise button by default).
toggle_maximized() {
    local how=$1 action=$2 attempt
    if [[ $how == request ]]; then
        wmctrl -i -r "$app_window" -b "$action",maximized_vert,maximized_horz || fail "wmctrl failed"
        return
    fi
    if [[ $how == "horizontal request" ]]; then
        wmctrl -i -r "$app_window" -b "$action",maximized_horz || fail "wmctrl failed"
        return
    fi
    # xfwm4 waits for the second click on a timer of its own: on a loaded machine it may run
    # out first and see two single clicks. So the double click is tried again, up to three
    # times, until the state has changed. A hand's pace again: the pointer rests 0.2 s on the
    # title, then two clicks 80 ms apart, within every manager's double-click time.
    for attempt in 1 2 3; do
        read_geometry
        xdotool mousemove $((client_x + client_w / 2)) $((client_y - top / 2)) sleep 0.2 \
            click --repeat 2 --delay 80 1
        wait_for 3 state_is "$action" && return
        note "double click $attempt of 3 left the window as it was"
    done
}

# Maximised (add) or not (remove).
state_is() {
    if [[ $1 == add ]]; then is_maximized; else ! is_maximized; fi
}

maximize_and_restore() {
    local how=$1
    toggle_maximized "$how" add
    expect_maximized "round $round, maximised by $how"
    toggle_maximized "$how" remove
    wait_for 10 is_restored || fail "round $round: the window stayed maximised after a $how to restore"
    expect_normal "round $round, restored by $how"
}

start_session "$wm_name"
start_app "$binary"
read -r left right top bottom < <(xprop -id "$app_window" _NET_FRAME_EXTENTS \
    | sed 's/.*= //; s/,//g')
note "frame extents left $left right $right top $top bottom $bottom"
expect_normal "at start"
drags "at start"
keyboard_resize "a keyboard resize"
keyboard_resize_by_keys
# Another program resizes the window by one whole step: directly (XResizeWindow) and through the
# window manager (_NET_MOVERESIZE_WINDOW).
xdotool windowsize "$app_window" $((657 + step_w)) 500
expect_normal "xdotool windowsize"
wmctrl -i -r "$app_window" -e "0,-1,-1,$((657 + step_w)),$((500 + step_h))" || fail "wmctrl failed"
expect_normal "wmctrl -e"
note "drags, keyboard resizes and other programs left the window at 657x500"
# The place is not fixed: another program moves the window (a pager; wmctrl sends
# _NET_MOVERESIZE_WINDOW), and every restore below comes back to the new place.
wmctrl -i -r "$app_window" -e 0,500,300,-1,-1 || fail "wmctrl failed"
place=500,300
expect_normal "a move by wmctrl -e 0,500,300,-1,-1"

# Maximised by a task bar and restored 1 ms later, while the window manager is still busy
# with the maximise (kwin_x11 maximises twice for the board): restored, with the hints, or
# maximised at the full size. kwin_x11 drops such a restore for any Qt window now and then, the
# more the busier the machine (a stock QWidget on two processors: 16 of 60 rounds), and keeps it
# maximised; then it is restored here.
restored_or_maximized() {
    is_normal || maximized_view
}

restored_or_maximized_here() {
    is_normal || is_maximized
}

task_bar_rounds() {
    local i kept=0
    for ((i = 1; i <= $1; i++)); do
        x11_request maximize-restore "$app_window" both 1 || fail "the task bar's request failed"
        wait_for 10 restored_or_maximized \
            || fail "task bar round $i: neither restored with the hints nor maximised; client" \
                "${client_w}x${client_h}, $(xprop -id "$app_window" _NET_WM_STATE WM_NORMAL_HINTS | tr -s '\t\n' '  ')"
        sleep 0.25
        if is_maximized; then
            kept=$((kept + 1))
            note "task bar round $i: the window manager kept the window maximised"
            expect_maximized "task bar round $i, kept maximised"
            toggle_maximized request remove
        fi
        expect_normal "task bar round $i, maximised and restored 1 ms later"
        drag_corner "task bar round $i, after the restore"
    done
    note "task bar: $1 rounds of maximise and restore 1 ms later, $kept kept maximised by the manager"
}

round=0
maximize_and_restore request
drags "after a restore"
# xfwm4 maximises in both directions or not at all.
if [[ $wm_name != xfwm4 ]]; then
    maximize_and_restore "horizontal request"
    drag_corner "after a restore from horizontally maximised"
fi
[[ $wm_name == kwin_x11 ]] && task_bar_rounds 10
# A double click on the title shades the window in fluxbox.
double_click="double click"
[[ $wm_name == fluxbox ]] && double_click=request
for ((round = 1; round <= rounds; round++)); do
    how=request
    ((round % 2)) && how=$double_click
    maximize_and_restore "$how"
    drag_corner "round $round, after a restore"
    maximize_and_restore "$how"
    keyboard_resize "round $round, a keyboard resize after a restore"
done
note "passed: $rounds rounds of maximise, restore, drag and maximise, restore, keyboard resize"

[[ $wm_name == kwin_x11 ]] || exit 0
# A screen whose work area is the window with its frame: maximised at the normal size, which
# maximising again does not change; restored with the hints.
stop_session
SCREEN_SIZE=657x541
set_fixed_hints
start_session "$wm_name"
start_app "$binary"
# kwin maximises a window that fills the screen when it maps it, and may keep it on the screen
# (part of it would lie outside, out of a drag's reach).
place_checked=false
wait_for 10 restored_or_maximized_here || fail "on a 657x541 screen: neither restored nor maximised"
if is_maximized; then
    toggle_maximized request remove
    wait_for 10 is_restored || fail "on a 657x541 screen: the window stayed maximised after a restore"
fi
expect_normal "on a 657x541 screen"
toggle_maximized request add
wait_for 10 is_maximized || fail "on a 657x541 screen: the window was not maximised"
toggle_maximized request remove
wait_for 10 is_restored || fail "on a 657x541 screen: the window stayed maximised after a restore"
expect_normal "on a 657x541 screen, restored"
note "passed: maximise and restore on a 657x541 screen"
