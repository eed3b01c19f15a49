#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Makes res/icon-<n>.png (32-bit RGBA, n each size of SUDOKU_BOARD_ICON_SIZES in
# CMakeLists.txt) and res/mainicon.ico (all of them, 32 bpp) from res/icon.svg. Run by hand after
# changing the SVG and commit the results; the build never runs it.
# Needs Debian's librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -eu
cd "$(dirname "$0")"
# The sizes of the CMake list SUDOKU_BOARD_ICON_SIZES.
sizes=$(sed -n "s/^set(SUDOKU_BOARD_ICON_SIZES \(.*\))$/\1/p" ../CMakeLists.txt)
[ -n "$sizes" ] || { echo "no SUDOKU_BOARD_ICON_SIZES in CMakeLists.txt" >&2; exit 1; }
for n in $sizes; do
    rsvg-convert --width "$n" --height "$n" --format png --output "icon-$n.png" icon.svg
    # rsvg-convert writes RGBA; check rather than trust it.
    file -b "icon-$n.png" | grep -q "$n x $n, 8-bit/color RGBA" ||
        { echo "icon-$n.png is not $n x $n RGBA" >&2; exit 1; }
done
# Without -b 32, icotool quietly writes palette images for icons with few colours.
# The largest (256 px) image is stored as PNG (--raw), as Windows Vista and later
# expect; the smaller ones as 32-bit DIBs with alpha, which every Windows reads.
largest=${sizes##* }
set --
for n in $sizes; do
    if [ "$n" = "$largest" ]; then set -- "$@" "--raw=icon-$n.png"; else set -- "$@" "icon-$n.png"; fi
done
icotool --create --bit-depth=32 --output=mainicon.ico "$@"
icotool --list mainicon.ico
