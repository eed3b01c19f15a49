# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
# shellcheck shell=bash disable=SC2034
#
# Sourced by the X11 checks: an Xvfb display with one window manager started bare, the program
# under test, and helpers that read window geometry and screen pixels. Every process started
# here is ended by stop_session (the caller traps EXIT to it).

# shellcheck source=tests/x11/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

SCREEN_SIZE=1600x1200
_pids=()
_dbus_pid=
session_dir=
app_window=
# The program's WM_CLASS, which Qt takes from its file name.
app_class=sudoku-board

# The program's last lines go with the failure (QT_LOGGING_RULES=sudoku.fixedborder.debug=true
# shows each decision of the fixed border).
fail() {
    echo "FAIL: $*" >&2
    if [[ -s ${session_dir:-}/app.log ]]; then
        echo "the program's last lines:" >&2
        tail -n 30 "$session_dir/app.log" >&2
    fi
    exit 1
}

note() {
    echo "$*"
}

# Runs this script again ("$0" ARGUMENTS...) on a session bus of its own, with a fresh home and
# runtime folder in a new temporary folder whose work/ holds the sample puzzle, removes the
# folder and ends with the run's status. The run inside finds the folder in
# SUDOKU_BOARD_BUS_SESSION. PREPARE, unless empty, is called with the folder first.
#   rerun_on_own_bus PREPARE ARGUMENTS...
rerun_on_own_bus() {
    local prepare=$1 dir status
    shift
    dir=$(mktemp -d "${TMPDIR:-/tmp}/sudoku-board-bus.XXXXXX")
    mkdir -p "$dir/home" "$dir/run" "$dir/work"
    chmod 700 "$dir/run"
    cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/zadani.txt" "$dir/work/"
    [[ -z $prepare ]] || "$prepare" "$dir"
    # The bus daemon's notes on activated services are left out.
    HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_CACHE_HOME=$dir/home/.cache \
        XDG_DATA_HOME=$dir/home/.local/share XDG_RUNTIME_DIR=$dir/run \
        SUDOKU_BOARD_BUS_SESSION=$dir dbus-run-session -- bash "$0" "$@" 2>&1 \
        | grep --line-buffered -v '^dbus-daemon\['
    status=${PIPESTATUS[0]}
    rm -rf "$dir"
    exit "$status"
}

stop_session() {
    local i
    # Newest first: the program before its window manager, the display last.
    for ((i = ${#_pids[@]} - 1; i >= 0; i--)); do
        stop_process "${_pids[i]}"
    done
    _pids=()
    if [[ -n $_dbus_pid ]]; then
        kill "$_dbus_pid" 2>/dev/null && wait_for 3 has_ended "$_dbus_pid"
    fi
    _dbus_pid=
    # Services the bus started (xfconfd) may still write their last settings: removed once
    # nothing more is written into the folder.
    if [[ -n $session_dir ]]; then
        wait_for 5 rm -rf "$session_dir" 2>/dev/null || rm -rf "$session_dir"
    fi
    session_dir=
}

# Some managers (fluxbox) do not end on SIGTERM while a client is being dragged.
stop_process() {
    kill "$1" 2>/dev/null || return 0
    wait_for 3 has_ended "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Ended, or a zombie that waits for the wait below.
has_ended() {
    local state
    state=$(ps -o stat= -p "$1") || return 0
    [[ $state == Z* ]]
}

# Polls a command until it succeeds; false after the given number of seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

# Starts Xvfb on a free display and the window manager $1 on it, with a fresh home so that no
# setting of the machine's user changes what is measured.
start_session() {
    wm_name=$1
    session_dir=$(mktemp -d "${TMPDIR:-/tmp}/sudoku-board-x11.XXXXXX")
    mkdir -p "$session_dir/home" "$session_dir/run"
    chmod 700 "$session_dir/run"
    export HOME=$session_dir/home XDG_CONFIG_HOME=$session_dir/home/.config
    export XDG_CACHE_HOME=$session_dir/home/.cache XDG_RUNTIME_DIR=$session_dir/run
    unset XDG_CONFIG_DIRS_EXTRA SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

    start_xvfb "$session_dir" "${SCREEN_SIZE}x24" || fail "no X display"
    _pids+=("$xvfb_pid")

    # xfwm4 keeps its settings behind the session bus.
    eval "$(dbus-launch --sh-syntax)" || fail "dbus-launch failed"
    _dbus_pid=$DBUS_SESSION_BUS_PID

    # How far outside the frame window the sizing border reaches.
    sizing_reach=0
    [[ $wm_name == kwin_x11 ]] && sizing_reach=3
    if [[ $wm_name == none ]]; then
        note "display $DISPLAY, no window manager"
        return 0
    fi
    launch_wm
    wait_for 20 wm_up "${_pids[-1]}" || fail "the window manager did not start: $(cat "$session_dir/wm.log")"
    # Seldom, with many displays on a busy machine, a manager cannot connect and ends at once.
    if ! wm_running; then
        note "the window manager ended as it started, once more: $(head -n1 "$session_dir/wm.log")"
        launch_wm
        wait_for 20 wm_running || fail "the window manager did not start: $(cat "$session_dir/wm.log")"
    fi
    # Announced is not yet serving: the program's window is asked for once the manager maps one.
    local served
    served=$(python3 -S "$(dirname "${BASH_SOURCE[0]}")/x11-request.py" wait-manager 20) \
        || fail "the window manager maps no window: $(cat "$session_dir/wm.log")"
    note "display $DISPLAY; $served"
}

launch_wm() {
    case $wm_name in
        openbox) openbox --sm-disable >"$session_dir/wm.log" 2>&1 & ;;
        xfwm4) xfwm4 --sm-client-disable >"$session_dir/wm.log" 2>&1 & ;;
        icewm) icewm >"$session_dir/wm.log" 2>&1 & ;;
        fluxbox) fluxbox >"$session_dir/wm.log" 2>&1 & ;;
        # Bare, without compositing. Breeze draws no side border but takes the drag in a band
        # around the frame (sizing_reach).
        kwin_x11) KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$session_dir/wm.log" 2>&1 & ;;
        metacity) metacity --replace --sm-disable --no-composite >"$session_dir/wm.log" 2>&1 & ;;
        mutter) mutter --x11 --replace --sm-disable >"$session_dir/wm.log" 2>&1 & ;;
        *) fail "unknown window manager" ;;
    esac
    _pids+=($!)
}

# The manager runs, or its process $1 has ended.
wm_up() {
    wm_running || has_ended "$1"
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts the program in the folder $2 (a fresh one when empty) and waits for its window.
start_app() {
    local binary=$1 dir=${2:-$session_dir/work}
    mkdir -p "$dir"
    (cd "$dir" && QT_QPA_PLATFORM=xcb exec "$binary") >"$session_dir/app.log" 2>&1 &
    _pids+=($!)
    app_class=$(basename "$binary")
    wait_for 20 board_window_exists || fail "no window \"Form1\" appeared: $(cat "$session_dir/app.log")" \
        "$(threads_of "${_pids[-1]}")"
    wait_for 20 is_viewable || fail "window \"Form1\" was not mapped:" \
        "$(xwininfo -id "$app_window" 2>&1 | grep -E 'Map State|error'; xprop -id "$app_window" WM_STATE 2>&1)" \
        "$(threads_of "${_pids[-1]}")"
    # The frame: the ancestor of the client window that is a child of the root.
    frame_window=$(top_level "$app_window")
    [[ $wm_name == none ]] || wait_for 5 has_frame_extents \
        || fail "the window manager set no _NET_FRAME_EXTENTS"
}

# What each thread of the running process $1 waits on: the kernel's wait channel and, where gdb
# is installed, its stack; for a start that shows no window.
threads_of() {
    local pid=$1 task
    [[ -d /proc/$pid ]] || { echo "(the program has ended)"; return; }
    echo "the program's threads (wait channel, name):"
    for task in /proc/"$pid"/task/*; do
        echo "  ${task##*/} $(cat "$task/wchan" 2>/dev/null) $(cat "$task/comm" 2>/dev/null)"
    done
    command -v gdb >/dev/null || return 0
    timeout 60 gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 25' \
        2>/dev/null | grep -E '^(Thread|#)'
}

# Prints the first of the program's windows titled $1 (further arguments go to xdotool search);
# false when there is none. By the program's WM_CLASS too: mutter 48 draws each frame in a
# client of its own (mutter-x11-frames), whose frame window bears the client's title and comes
# first.
program_window() {
    local title=$1 id
    shift
    for id in $(xdotool search "$@" --class "^$app_class\$" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$title" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Sets app_window once the board's window exists.
board_window_exists() {
    app_window=$(program_window Form1)
}

is_viewable() {
    xwininfo -id "$app_window" 2>/dev/null | grep -q 'Map State: IsViewable'
}

has_frame_extents() {
    xprop -id "$app_window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

top_level() {
    local id=$1 parent root
    while :; do
        local info
        info=$(xwininfo -children -id "$id") || return 1
        root=$(awk '/Root window id:/ { print $4 }' <<<"$info")
        parent=$(awk '/Parent window id:/ { print $4 }' <<<"$info")
        if [[ $parent == "$root" ]]; then
            echo "$id"
            return 0
        fi
        id=$parent
    done
}

# Prints "x y width height" of a window on the screen.
geometry_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 }
        /Height:/ { h = $2 }
        END { print x, y, w, h }'
}

# Sets client_x/y/w/h and frame_x/y/w/h.
read_geometry() {
    read -r client_x client_y client_w client_h < <(geometry_of "$app_window")
    read -r frame_x frame_y frame_w frame_h < <(geometry_of "$frame_window")
}

client_size() {
    read_geometry
    echo "${client_w}x${client_h}"
}

is_maximized() {
    xprop -id "$app_window" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'
}

# Prints the colour of the screen pixel at client coordinates $1,$2 as RRGGBB.
client_pixel() {
    import -window root "$session_dir/screen.png" || fail "screenshot failed"
    convert "$session_dir/screen.png" -format "%[hex:p{$((client_x + $1)),$((client_y + $2))}]" info:
}

has_focus() {
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}

# The board is drawn: the form's background (client 3,3) and an open cell (cell 1, at client
# 112,10, before loading) are apart, as the palette's window and base colours are, not both
# what lay on the screen before. Sets window_colour.
board_drawn() {
    window_colour=$(client_pixel 3 3)
    [[ $window_colour != "$(client_pixel 116 14)" ]]
}

# Loaded: cell 1, a given of the sample puzzle, is read-only and so in the window's colour.
board_loaded() {
    [[ $(client_pixel 116 14) == "$window_colour" ]]
}

# The load button shows the focus frame: its top edge in Fusion's focus colour (the highlight
# 308cc6, darker). Qt draws it only while the button has the focus in the active window.
button_shows_focus() {
    [[ $(client_pixel 49 48) == 26709E ]]
}
