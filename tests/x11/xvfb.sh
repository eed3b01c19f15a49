# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
# shellcheck shell=sh
#
# Sourced (POSIX sh) by every check that needs an X display: the X11 sessions, the Wine
# checks and the start-up benchmark.
#
#   start_xvfb DIR WxHxDEPTH   starts Xvfb on a free display, its log in DIR/xvfb.log; once
#                              it takes clients, DISPLAY is exported and xvfb_pid set;
#                              otherwise the log goes to standard error and it returns 1
#   stop_xvfb                  ends it and waits for it

xvfb_pid=

start_xvfb() {
    rm -f "$1/display"
    # -displayfd: Xvfb picks a free display and writes its number once it takes clients.
    # -noreset: otherwise the server resets whenever its last client leaves, as between two
    # starts of the program, and a client that connects meanwhile is dropped.
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp -noreset 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    _xvfb_deadline=$(($(date +%s) + 20))
    until grep -q '^[0-9]' "$1/display" 2>/dev/null; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            # The status tells a signal (128 + its number) from Xvfb's own failure.
            _xvfb_status=0
            wait "$xvfb_pid" || _xvfb_status=$?
            echo "Xvfb ended with status $_xvfb_status before it took clients: $(cat "$1/xvfb.log")" >&2
            return 1
        fi
        if [ "$(date +%s)" -ge "$_xvfb_deadline" ]; then
            echo "Xvfb did not start within 20 s: $(cat "$1/xvfb.log")" >&2
            return 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(head -n1 "$1/display")
    export DISPLAY
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
    return 0
}
