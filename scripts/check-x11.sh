#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: check-x11.sh PATH/TO/sudoku-board [--rounds N] [--screenshot FILE] [WINDOW-MANAGER...]
# Checks the board window's fixed border under the window managers named, on Xvfb (openbox,
# xfwm4, metacity, mutter, kwin_x11, icewm; kwin_x11 needs its Breeze decoration, Debian
# kwin-style-breeze, for a title bar), each on its own display at the same time, every line of
# its output led by its name; and, when asked, writes the README's screenshot. ctest runs it
# for each manager of tests/checks/CMakeLists.txt (label x11), with the icon's sizes in
# SUDOKU_BOARD_ICON_SIZES.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

binary=${1:-}
[[ -n $binary ]] || { echo "usage: $0 PATH/TO/sudoku-board [--rounds N] [--screenshot FILE] [WM...]" >&2; exit 2; }
[[ -x $binary ]] || { echo "FAIL: no program at $binary (build it first)" >&2; exit 1; }
shift
rounds=20
if [[ ${1:-} == --rounds ]]; then
    rounds=${2:?--rounds needs a number}
    shift 2
fi
screenshot=
if [[ ${1:-} == --screenshot ]]; then
    screenshot=${2:?--screenshot needs a file}
    shift 2
fi
wms=("$@")
((${#wms[@]})) || [[ -n $screenshot ]] || { echo "$0: name a window manager (or --screenshot FILE)" >&2; exit 2; }

missing=()
for tool in Xvfb xdotool xwininfo xprop wmctrl import convert dbus-launch python3 "${wms[@]}"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "FAIL: missing ${missing[*]} (Debian: xvfb xdotool x11-utils wmctrl imagemagick" \
        "dbus-x11 python3 and the window managers)" >&2
    exit 1
fi

# Each check in the background with its output led by its name; the exit codes come back
# through a file each.
results=$(mktemp -d "${TMPDIR:-/tmp}/sudoku-board-check-x11.XXXXXX")
trap 'rm -rf "$results"' EXIT
run() {
    local name=$1
    shift
    { "$@"; echo $? >"$results/$name"; } 2>&1 | sed -u "s/^/$name: /"
}
for wm in "${wms[@]}"; do
    run "$wm" bash "$top/tests/x11/fixed-border.sh" "$binary" "$wm" "$rounds" &
done
if [[ -n $screenshot ]]; then
    run screenshot bash "$top/tests/x11/screenshot.sh" "$binary" "$top/examples" "$screenshot" &
fi
wait

failed=()
for name in "${wms[@]}" ${screenshot:+screenshot}; do
    [[ $(cat "$results/$name" 2>/dev/null) == 0 ]] || failed+=("$name")
done
if ((${#failed[@]})); then
    echo "FAIL: fixed border under: ${failed[*]}" >&2
    exit 1
fi
echo "fixed border passed under: ${wms[*]} ($rounds rounds each)"
