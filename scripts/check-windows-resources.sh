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
#   check-windows-resources.sh --version V --icon-sizes "16 32 ..." --self-test
#       the check itself: a tiny GUI program with res/app.rc, cross-built through CMake with
#       cmake/mingw-w64-x86_64.cmake, must pass; then copies of res/, broken one fault each,
#       must each fail
# V and the sizes are the build's project(VERSION) and SUDOKU_BOARD_ICON_SIZES (ctest passes
# them). Needs g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64, icoutils, python3,
# cmake and ninja-build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
self_test=false version="" sizes="" exe=""
while [ $# -gt 0 ]; do
    case $1 in
        --version) version=$2; shift 2 ;;
        --icon-sizes) sizes=$2; shift 2 ;;
        --self-test) self_test=true; shift ;;
        -*) echo "usage: $0 --version V --icon-sizes SIZES (EXE | --self-test)" >&2; exit 2 ;;
        *) exe=$1; shift ;;
    esac
done
if [ -z "$version" ] || [ -z "$sizes" ] || { [ -z "$exe" ] && ! $self_test; }; then
    echo "usage: $0 --version V --icon-sizes SIZES (EXE | --self-test)" >&2
    exit 2
fi

for tool in wrestool icotool python3 cmake ninja; do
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

# build_tiny RESDIR WORKDIR: the tiny program with RESDIR/app.rc, as CMake builds the program.
build_tiny() {
    if ! cmake -G Ninja -S "$root/tests/windows" -B "$2" \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
            -DSUDOKU_BOARD_RC="$1/app.rc" -DSUDOKU_BOARD_VERSION="$version" >"$2.log" 2>&1 ||
       ! cmake --build "$2" >>"$2.log" 2>&1; then
        cat "$2.log"
        echo "FAIL: the CMake cross-build with $1/app.rc failed"
        return 1
    fi
}

if [ -n "$exe" ]; then
    echo "== Windows resources of $exe"
    [ -f "$exe" ] || { echo "check-windows-resources: no $exe (scripts/build-windows.sh makes it)"; exit 1; }
    check_exe "$exe" "$scratch/exe" || { echo "check-windows-resources: FAILED"; exit 1; }
fi

if $self_test; then
    echo "== self-test: the tiny program with res/app.rc"
    build_tiny "$root/res" "$scratch/real" && check_exe "$scratch/real/tiny.exe" "$scratch/real" ||
        { echo "check-windows-resources: FAILED (the unbroken res/)"; exit 1; }
    # The icon's images by size, as icotool takes them: the largest stored as PNG.
    read -r -a all <<<"$sizes"
    icons() {
        local n args=()
        for n in "$@"; do
            if [ "$n" = "${all[-1]}" ]; then args+=(-r "icon-$n.png"); else args+=("icon-$n.png"); fi
        done
        echo "${args[*]}"
    }
    without_one=("${all[@]:0:2}" "${all[@]:3}")
    # Each fault on its own copy of res/; the check must reject every one.
    faults=(
        "icon without ${all[2]} px|icotool -c -b 32 -o mainicon.ico $(icons "${without_one[@]}")"
        "icon at 24 bpp, no alpha|icotool -c -b 8 -o mainicon.ico $(icons "${all[@]}")"
        "requireAdministrator|sed -i 's/\"asInvoker\"/\"requireAdministrator\"/' app.manifest.in"
        "DPI-aware|sed -i 's/>false</>true</' app.manifest.in"
        "no Windows 8.1|sed -i '/1f676c76-80e1-4239-95bb-83d0f6d0da78/d' app.manifest.in"
        "common controls 5|sed -i 's/version=\"6.0.0.0\"/version=\"5.82.0.0\"/' app.manifest.in"
        "manifest version typed by hand|sed -i 's/version=\"@PROJECT_VERSION_MAJOR@[^\"]*\"/version=\"0.9.0.0\"/' app.manifest.in"
        "no manifest|sed -i '/^1 24 /d' app.rc"
        "VFT_DLL|sed -i 's/VFT_APP/VFT_DLL/' app.rc"
        "version typed by hand|sed -i 's/^FILEVERSION .*/FILEVERSION 0,9,0,0/' app.rc"
        "version text typed by hand|sed -i 's/\"ProductVersion\",   SUDOKU_BOARD_VERSION_TEXT/\"ProductVersion\", \"0.9\"/' app.rc"
    )
    caught=0 missed=0 i=0
    for f in "${faults[@]}"; do
        i=$((i + 1))
        name=${f%%|*} cmd=${f#*|}
        copy=$scratch/broken-$i/res
        mkdir -p "$copy"
        cp -r "$root/res"/. "$copy"
        (cd "$copy" && eval "$cmd") >/dev/null 2>&1 || { echo "self-test: cannot make fault '$name'"; exit 1; }
        cmp -s "$root/res/app.rc" "$copy/app.rc" && cmp -s "$root/res/app.manifest.in" "$copy/app.manifest.in" &&
            cmp -s "$root/res/mainicon.ico" "$copy/mainicon.ico" &&
            { echo "self-test: the fault '$name' changed nothing"; exit 1; }
        echo "== self-test $i: $name"
        if build_tiny "$copy" "$scratch/broken-$i/work" >"$scratch/broken-$i/log" 2>&1 &&
            check_exe "$scratch/broken-$i/work/tiny.exe" "$scratch/broken-$i/work" >>"$scratch/broken-$i/log" 2>&1; then
            cat "$scratch/broken-$i/log"
            echo "self-test: fault '$name' was NOT caught"
            missed=$((missed + 1))
        else
            grep '^FAIL' "$scratch/broken-$i/log" | sed 's/^/  /'
            echo "self-test: fault '$name' caught"
            caught=$((caught + 1))
        fi
    done
    echo "self-test: $caught of $i faults caught"
    [ "$missed" -eq 0 ] || { echo "check-windows-resources: FAILED (self-test)"; exit 1; }
fi
echo "check-windows-resources: OK"
