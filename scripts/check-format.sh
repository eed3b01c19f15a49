#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Fails when a tracked C++ file differs from what clang-format makes of it (.clang-format).
# It holds to one version, Debian 12's clang-format 14: 19 and 21 (Debian 13, unstable) lay out
# some lines otherwise, and no layout satisfies all three. `clang-format-14 -i FILE` fixes a file.
set -euo pipefail
version=14
cd "$(dirname "$0")/.."
program=clang-format-$version
command -v $program >/dev/null || { echo "FAIL: $program missing (Debian 12: clang-format)" >&2; exit 1; }
$program --version | grep -q "version $version\." || { echo "FAIL: $program is not version $version: $($program --version)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
$program --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format says, by clang-format $version"
