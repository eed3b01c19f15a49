#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: screenshot.sh PATH/TO/sudoku-board EXAMPLES-FOLDER OUTPUT.png
# The window with its frame under openbox on Xvfb, after "načíst" loaded the sample puzzle.
set -uo pipefail
binary=$(realpath "$1")
examples=$(realpath "$2")
output=$3
# shellcheck source=tests/x11/session.sh
source "$(dirname "$0")/session.sh"
trap stop_session EXIT

[[ -f $examples/zadani.txt ]] || fail "no zadani.txt in $examples"
start_session openbox
start_app "$binary" "$examples"
settle
# The centre of the button "načíst", which lies at client 12,48 and is 75x25 large.
xdotool mousemove $((client_x + 12 + 37)) $((client_y + 48 + 12)) click 1
# The pointer away from the window, so that no hover shows in the picture.
xdotool mousemove 5 5
sleep 1
import -window "$frame_window" "$output" || fail "screenshot failed"
note "wrote $output"
