#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Installs the Debian 12 packages that building and running need; with --test, what the
# tests need too; with --windows, what the Windows build and its checks need. Installs only what is
# missing; does nothing when everything is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libxcb1-dev
  fonts-liberation
)
# The Windows build (scripts/build-windows.sh): the cross compiler, Wine to run its tests,
# NSIS and zip to package it, and what building Qt for Windows from Debian's source takes
# (dpkg-dev and xz-utils unpack it; the host Qt's own tools come with qt6-base-dev).
windows=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  nsis zip unzip dpkg-dev xz-utils perl fonts-wine
)
for option in "$@"; do
  case $option in
    --test)
      packages+=(
        libbenchmark-dev clang clang-format libclang-rt-14-dev python3
        xvfb x11-utils xdotool xclip wmctrl imagemagick openbox xfwm4 metacity mutter kwin-x11
        kwin-style-breeze dbus-x11 libxcb-damage0-dev
        desktop-file-utils appstream lintian man-db dpkg-dev file icoutils
      ) ;;
    --windows) packages+=("${windows[@]}") ;;
    *) echo "usage: setup.sh [--test] [--windows]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  -o DPkg::Lock::Timeout=600 "${missing[@]}"
