#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Checks the Windows resources of a program without Windows: reads them back with
# tests/windows/check_pe_resources.py and icoutils: MAINICON with an image of each icon size
# at 32 bpp, the manifest with the program's version, common controls 6, asInvoker, dpiAware
# false and the five supportedOS ids, a VERSIONINFO with VFT_APP and the program's version.
#
#   check-windows-resources.sh --version V --icon-sizes "16 32 ..." EXE
#       the cross-built program (ctest -L windows: the portable folder's sudoku-board.exe)
# V and the sizes are the build's project(VERSION) and SUDOKU_BOARD_ICON_SIZES (ctest passes
# them). Needs icoutils and python3; tests/windows/tst_check_pe_resources.py tests the reader
# on faulty executables.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
version="" sizes="" exe=""
while [ $# -gt 0 ]; do
    case $1 in
        --version) version=$2; shift 2 ;;
        --icon-sizes) sizes=$2; shift 2 ;;
        -*) echo "usage: $0 --version V --icon-sizes SIZES EXE" >&2; exit 2 ;;
        *) exe=$1; shift ;;
    esac
done
if [ -z "$version" ] || [ -z "$sizes" ] || [ -z "$exe" ]; then
    echo "usage: $0 --version V --icon-sizes SIZES EXE" >&2
    exit 2
fi

for tool in wrestool icotool python3; do
    command -v "$tool" >/dev/null || { echo "check-windows-resources: $tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sudoku-board-winres.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# icoutils' own reading of the icon group, as a second opinion to the Python reader.
check_with_icoutils() {
    local exe=$1 out=$2
    wrestool --extract --type=group_icon --name=MAINICON --output="$out" "$exe"
    local list
    list=$(icotool --list "$out")
    local line
    while IFS= read -r line; do echo "  icotool: $line"; done <<<"$list"
    local n ok=0
    for n in $sizes; do
        if ! echo "$list" | grep -q -- "--width=$n --height=$n --bit-depth=32 "; then
            echo "FAIL: icotool finds no ${n}x$n image at 32 bpp in MAINICON"
            ok=1
        fi
    done
    return $ok
}

# check_exe EXE WORKDIR: 0 when every resource holds.
check_exe() {
    local status=0
    mkdir -p "$2"
    python3 "$root/tests/windows/check_pe_resources.py" "$1" "$version" "$sizes" || status=1
    check_with_icoutils "$1" "$2/mainicon-read-back.ico" || status=1
    return $status
}

echo "== Windows resources of $exe"
[ -f "$exe" ] || { echo "check-windows-resources: no $exe (scripts/build-windows.sh makes it)"; exit 1; }
check_exe "$exe" "$scratch/exe" || { echo "check-windows-resources: FAILED"; exit 1; }

echo "check-windows-resources: OK"
