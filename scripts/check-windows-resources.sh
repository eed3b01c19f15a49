#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Checks the Windows resources without Windows: compiles res/app.rc with
# MinGW-w64's windres (run from a scratch folder, so the paths inside the .rc
# must be relative to the .rc's own folder), links it into a tiny GUI program,
# once by hand and once through CMake with cmake/mingw-w64-x86_64.cmake, and
# reads the program's resources back with tests/windows/check_pe_resources.py
# and icoutils: MAINICON with 16, 32, 48, 64, 128 and 256 px at 32 bpp, the
# manifest with common controls 6, asInvoker, dpiAware false and the five
# supportedOS ids, a VERSIONINFO with VFT_APP and the version of the program's
# project(VERSION). Fails when any is missing.
#
#   scripts/check-windows-resources.sh [--res DIR]   check res/ (or a copy of it)
#   scripts/check-windows-resources.sh --self-test   also break copies of res/ in
#                                                    a scratch folder, one fault each,
#                                                    and fail unless each is caught
# Needs g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64, icoutils,
# python3, cmake and ninja-build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
res=$root/res
self_test=false
while [ $# -gt 0 ]; do
    case $1 in
        --res) res=$(cd "$2" && pwd); shift 2 ;;
        --self-test) self_test=true; shift ;;
        *) echo "usage: $0 [--res DIR] [--self-test]" >&2; exit 2 ;;
    esac
done

mingw=x86_64-w64-mingw32
windres=$mingw-windres
cxx=$mingw-g++-posix
for tool in "$windres" "$cxx" wrestool icotool python3 cmake ninja; do
    command -v "$tool" >/dev/null || { echo "check-windows-resources: $tool is missing" >&2; exit 1; }
done

# The version that app.rc must carry: the program's project(VERSION), read from CMakeLists.txt.
version=$(sed -n 's/^project(sudoku-board VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "check-windows-resources: no project(VERSION) in CMakeLists.txt" >&2; exit 1; }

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
    for n in 16 32 48 64 128 256; do
        if ! echo "$list" | grep -q -- "--width=$n --height=$n --bit-depth=32 "; then
            echo "FAIL: icotool finds no ${n}x$n image at 32 bpp in MAINICON"
            ok=1
        fi
    done
    return $ok
}

# check_res RESDIR WORKDIR [quick]: 0 when every resource holds.
check_res() {
    local dir=$1 work=$2 quick=${3:-}
    mkdir -p "$work"
    (
        set -e
        cd "$work"   # anywhere but the .rc's folder
        # app-version.h as CMake's configure_file makes it, on the include path.
        IFS=. read -r major minor patch <<<"$version"
        sed -e "s/@PROJECT_VERSION_MAJOR@/$major/" -e "s/@PROJECT_VERSION_MINOR@/$minor/" \
            -e "s/@PROJECT_VERSION_PATCH@/$patch/" -e "s/@PROJECT_VERSION@/$version/" \
            "$dir/app-version.h.in" >app-version.h
        "$windres" -O coff -I "$work" -i "$dir/app.rc" -o app-res.o
        "$cxx" -mwindows -o tiny-windres.exe "$root/tests/windows/tiny.cpp" app-res.o
    ) || { echo "FAIL: windres or the link failed for $dir/app.rc"; return 1; }
    local status=0
    python3 "$root/tests/windows/check_pe_resources.py" "$work/tiny-windres.exe" "$version" || status=1
    check_with_icoutils "$work/tiny-windres.exe" "$work/mainicon-read-back.ico" || status=1
    [ -z "$quick" ] || return $status

    # The way the real program is built: CMake's RC rule with the toolchain file.
    if ! cmake -G Ninja -S "$root/tests/windows" -B "$work/cmake" \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
            -DSUDOKU_BOARD_RC="$dir/app.rc" -DSUDOKU_BOARD_VERSION="$version" >"$work/cmake.log" 2>&1 ||
       ! cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
        cat "$work/cmake.log"
        echo "FAIL: the CMake cross-build with app.rc failed"
        return 1
    fi
    python3 "$root/tests/windows/check_pe_resources.py" "$work/cmake/tiny.exe" "$version" || status=1
    return $status
}

echo "== Windows resources of $res"
if ! check_res "$res" "$scratch/real"; then
    echo "check-windows-resources: FAILED"
    exit 1
fi

if $self_test; then
    # Each fault on its own copy of res/; the check must reject every one.
    faults=(
        "icon without 48 px|icotool -c -b 32 -o mainicon.ico icon-16.png icon-32.png icon-64.png icon-128.png -r icon-256.png"
        "icon at 24 bpp, no alpha|icotool -c -b 8 -o mainicon.ico icon-16.png icon-32.png icon-48.png icon-64.png icon-128.png -r icon-256.png"
        "requireAdministrator|sed -i 's/\"asInvoker\"/\"requireAdministrator\"/' app.manifest"
        "DPI-aware|sed -i 's/>false</>true</' app.manifest"
        "no Windows 8.1|sed -i '/1f676c76-80e1-4239-95bb-83d0f6d0da78/d' app.manifest"
        "common controls 5|sed -i 's/version=\"6.0.0.0\"/version=\"5.82.0.0\"/' app.manifest"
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
        cp -r "$res"/. "$copy"
        (cd "$copy" && eval "$cmd") >/dev/null 2>&1 || { echo "self-test: cannot make fault '$name'"; exit 1; }
        echo "== self-test $i: $name (in $copy)"
        if check_res "$copy" "$scratch/broken-$i/work" quick >"$scratch/broken-$i/log" 2>&1; then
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
