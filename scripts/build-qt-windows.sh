#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Builds Qt's qtbase for 64-bit Windows with MinGW-w64, once, from Debian's own qt6-base
# source package (the same version as the installed host Qt, whose tools it uses), and
# prints the prefix it is in:
#
#   ${XDG_CACHE_HOME:-~/.cache}/sudoku-board/qt6-windows-VERSION-HASH/
#
# HASH covers this file, the MinGW toolchain file and our patches to Qt (patches/qtbase/,
# applied after Debian's own), so a changed recipe builds anew. The build goes to a temporary
# folder that is renamed into place only when complete, so a prefix that holds
# lib/cmake/Qt6/qt.toolchain.cmake is finished. A present prefix is reused.
#
#   scripts/build-qt-windows.sh [--jobs N]     (setup.sh --windows installs what it needs and
#                                              adds the deb-src entry that apt-get source needs)
#
# Only what the program and its tests use: Core, Gui, Widgets and Test, the windows, offscreen
# and minimal platforms, the windowsvista style; no examples, tests or Windows-side tools.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
[[ "${1:-}" == "--jobs" ]] && jobs=$2
toolchain=$root/cmake/mingw-w64-x86_64.cmake
patches=()
for patch in "$root"/patches/qtbase/*.patch; do
  if [[ -f $patch ]]; then patches+=("$patch"); fi
done

# The host Qt's exact version: the cross Qt must match the moc, uic and rcc it is built with.
deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
version=${deb_version%%+*}
hash=$( (cat "$0" "$toolchain" "${patches[@]}"; echo "$deb_version") | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/sudoku-board
prefix=$cache/qt6-windows-$version-$hash
if [[ -f $prefix/lib/cmake/Qt6/qt.toolchain.cmake ]]; then
  echo "$prefix"
  exit 0
fi

log() { echo "build-qt-windows: $*" >&2; }

mkdir -p "$cache"
work=$(mktemp -d "$cache/.qt6-windows-$version-$hash.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
log "source qt6-base $deb_version in $work"
# Unpacks and applies Debian's patch series.
apt-get source -qq "qt6-base=$deb_version" >source.log 2>&1 || { cat source.log >&2; exit 1; }
src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
for patch in "${patches[@]}"; do
  log "apply $(basename "$patch")"
  patch -d "$src" -p1 --forward --batch --quiet <"$patch" || exit 1
done

# tabletevent: Debian's source drops src/3rdparty/wintab, and MinGW has no wintab.h.
# directwrite3: 6.4.2 links QWindowsDirectWriteFontDatabase only when direct2d is on too.
# freetype: the offscreen platform that the tests run on draws text with it.
log "configure"
mkdir build
cd build
start=$(date +%s)
"../$src/configure" -prefix "$work/prefix" -xplatform win32-g++ -qt-host-path /usr -release \
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-direct2d \
  -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -no-gif -qt-freetype -qt-harfbuzz \
  -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent \
  -no-feature-xml -no-feature-tabletevent -no-feature-directwrite3 \
  -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-textodfwriter \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
  { tail -50 configure.log >&2; exit 1; }
log "build with $jobs jobs"
cmake --build . --parallel "$jobs" >build.log 2>&1 || { grep -B5 -A20 'FAILED' build.log | head -80 >&2; exit 1; }
cmake --install . >install.log 2>&1 || { tail -30 install.log >&2; exit 1; }
log "built in $(($(date +%s) - start)) s"

mv "$work/prefix" "$prefix"
echo "$prefix"
