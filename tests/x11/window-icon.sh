#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: window-icon.sh PATH/TO/sudoku-board ICON-SIZES
# The board window's _NET_WM_ICON on Xvfb without a window manager: one image of each of the
# icon's sizes (ICON-SIZES, one argument: "16 24 …"), in that order.
set -uo pipefail
binary=$(realpath "$1")
sizes=${2:-}
[[ -n $sizes ]] || { echo "usage: $0 PATH/TO/sudoku-board ICON-SIZES" >&2; exit 2; }
for tool in Xvfb xdotool xwininfo xprop dbus-launch; do
    command -v "$tool" >/dev/null || { echo "FAIL: missing $tool (Debian: xvfb xdotool x11-utils dbus-x11)" >&2; exit 1; }
done
# shellcheck source=tests/x11/session.sh
source "$(dirname "$0")/session.sh"
trap stop_session EXIT

start_session none
start_app "$binary"
icons=$(xprop -len 100000000 -id "$app_window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' \
    | sed 's/Icon (\([0-9]*\) x \1)/\1/' | tr '\n' ' ')
[[ $icons == "$sizes " ]] || fail "the window's icon has ${icons:-no images}, expected the sizes $sizes px"
note "window icon: $sizes px"
