#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: check-x11.sh PATH/TO/sudoku-board [--screenshot FILE] [WINDOW-MANAGER...]
# Checks the board window's fixed border under real window managers on Xvfb (openbox, xfwm4 and
# metacity unless named; icewm, kwin_x11 and mutter work too; kwin_x11 needs its Breeze
# decoration, Debian kwin-style-breeze, for a title bar) and, when asked, writes the README's
# screenshot.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

binary=${1:-}
[[ -n $binary ]] || { echo "usage: $0 PATH/TO/sudoku-board [--screenshot FILE] [WM...]" >&2; exit 2; }
[[ -x $binary ]] || { echo "FAIL: no program at $binary (build it first)" >&2; exit 1; }
shift
screenshot=
if [[ ${1:-} == --screenshot ]]; then
    screenshot=${2:?--screenshot needs a file}
    shift 2
fi
wms=("$@")
((${#wms[@]})) || wms=(openbox xfwm4 metacity)

missing=()
for tool in Xvfb xdotool xwininfo xprop wmctrl import convert dbus-launch "${wms[@]}"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "FAIL: missing ${missing[*]} (Debian: xvfb xdotool x11-utils wmctrl imagemagick" \
        "dbus-x11 and the window managers)" >&2
    exit 1
fi

failed=()
for wm in "${wms[@]}"; do
    bash "$top/tests/x11/fixed-border.sh" "$binary" "$wm" || failed+=("$wm")
done
if [[ -n $screenshot ]]; then
    bash "$top/tests/x11/screenshot.sh" "$binary" "$top/examples" "$screenshot" \
        || failed+=(screenshot)
fi
if ((${#failed[@]})); then
    echo "FAIL: fixed border under: ${failed[*]}" >&2
    exit 1
fi
echo "fixed border passed under: ${wms[*]}"
