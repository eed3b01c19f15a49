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
# The pointer away from the window, so that no hover shows in the picture: the button is
# pressed with Space, where the focus starts.
xdotool mousemove 5 5
read_geometry
wait_for 10 board_drawn || fail "the board window was not drawn"
wait_for 10 has_focus "$app_window" || fail "the window manager gave the board no focus"
xdotool key space
wait_for 10 board_loaded || fail "Space on the load button loaded no puzzle"
wait_for 10 button_shows_focus || fail "the load button does not show the focus"
import -window "$frame_window" "$output" || fail "screenshot failed"
note "wrote $output"
