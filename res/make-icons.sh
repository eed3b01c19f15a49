#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Makes res/icon-<n>.png (n = 16 32 48 64 128 256, 32-bit RGBA) and
# res/mainicon.ico (all six, 32 bpp) from res/icon.svg. Run by hand after
# changing the SVG and commit the results; the build never runs it.
# Needs Debian's librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -eu
cd "$(dirname "$0")"
sizes="16 32 48 64 128 256"
for n in $sizes; do
    rsvg-convert --width "$n" --height "$n" --format png --output "icon-$n.png" icon.svg
    # rsvg-convert writes RGBA; check rather than trust it.
    file -b "icon-$n.png" | grep -q "$n x $n, 8-bit/color RGBA" ||
        { echo "icon-$n.png is not $n x $n RGBA" >&2; exit 1; }
done
# Without -b 32, icotool quietly writes palette images for icons with few colours.
# The 256 px image is stored as PNG (--raw), as Windows Vista and later expect;
# the smaller ones as 32-bit DIBs with alpha, which every Windows reads.
icotool --create --bit-depth=32 --output=mainicon.ico \
    icon-16.png icon-32.png icon-48.png icon-64.png icon-128.png --raw=icon-256.png
icotool --list mainicon.ico
