#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Installs the Debian packages (Debian 12, 13 or unstable) that building and running need; with
# --test, what the tests need too; with --windows, what the Windows build and its checks need.
# Installs only what is missing; does nothing when everything is there. --windows also adds a deb-src entry for
# Debian's main, which building Qt for Windows from its source package needs.
set -euo pipefail
# shellcheck source=scripts/apt-source.sh
. "$(dirname "$0")/apt-source.sh"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libxcb1-dev
  fonts-liberation
)
# The Windows build (scripts/build-windows.sh): the cross compiler, Wine to run its tests,
# NSIS and zip to package it, and what building Qt for Windows from Debian's source takes
# (dpkg-dev and xz-utils unpack it, patch applies our patches/qtbase/; the host Qt's own tools
# come with qt6-base-dev). fonts-noto-core gives the tests under Wine a face with Hebrew letters
# (scripts/wine-run.sh).
windows=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  nsis zip unzip dpkg-dev xz-utils patch perl fonts-wine fonts-noto-color-emoji fonts-noto-core
)
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# apt-get source needs a deb-src entry; a fresh Debian machine has only deb entries. Ours
# names the mirror and key of the machine's own entry for the release, in a file of our name.
add_deb_src() {
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  if ! apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(COMPONENT)' |
    grep -qx "deb-src $codename main"; then
    entry=$(apt_main_entry "$codename")
    [[ -n $entry ]] || { echo "setup.sh: no apt source for $codename main to take the mirror from" >&2; exit 1; }
    echo "Adding a deb-src entry for $codename main"
    printf 'Types: deb-src\n%s\nSuites: %s\nComponents: main\n' \
      "$(grep '^URIs:' <<<"$entry")" "$codename" >/tmp/sudoku-board.sources.$$
    grep '^Signed-By:' <<<"$entry" >>/tmp/sudoku-board.sources.$$ || true
    "${sudo[@]}" install -m 644 /tmp/sudoku-board.sources.$$ /etc/apt/sources.list.d/sudoku-board.sources
    rm -f /tmp/sudoku-board.sources.$$
    "${sudo[@]}" apt-get update -qq
  fi
}

deb_src=false
for option in "$@"; do
  case $option in
    --test)
      packages+=(
        libbenchmark-dev clang clang-format libclang-rt-dev python3
        xvfb x11-utils xdotool xclip wmctrl imagemagick openbox xfwm4 metacity mutter kwin-x11
        kwin-style-breeze icewm fluxbox dbus-x11 libxcb-damage0-dev qt6-wayland
        orca speech-dispatcher speech-dispatcher-espeak-ng at-spi2-core python3-pyatspi
        gir1.2-atspi-2.0 gdb libxcb-xtest0-dev mmdebstrap
        desktop-file-utils appstream lintian man-db dpkg-dev file icoutils
      ) ;;
    --windows) packages+=("${windows[@]}") deb_src=true ;;
    *) echo "usage: setup.sh [--test] [--windows]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
# After the installs: the entry's mirror and key are the machine's own.
if $deb_src; then add_deb_src; fi
