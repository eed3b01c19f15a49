#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The Windows packages that scripts/build-windows.sh leaves in OUTDIR: the zip unpacks to
# the portable folder; and the installer's round trip under Wine, in a fresh Wine prefix:
#   1. the installer (OUTDIR/sudoku-board-windows-x64-setup.exe) installs silently (/S);
#      every file of the portable folder is in the registered install folder, and the
#      Start-menu entry and the uninstaller are registered;
#   2. the program starts from its Start-menu shortcut (start /wait on the .lnk), with its
#      own platform plugin on an Xvfb display: its window "Form1" appears, and it ends with
#      0 when that window is asked to close;
#   3. the uninstaller, silent, removes every file the installer put there, the folder, the
#      Start-menu entry and the registration.
#
#   scripts/check-windows-installer.sh [OUTDIR]     (default: build-windows; what
#                                                    scripts/build-windows.sh leaves there)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-build-windows}" && pwd)
package=sudoku-board-windows-x64
setup=$out/$package-setup.exe
[[ -f $setup && -d $out/$package ]] || { echo "check-windows-installer: run scripts/build-windows.sh first" >&2; exit 1; }

work=$out/installer-check
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko dialogs, and no menu entries of the Wine prefix in the Unix desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
export HOME=$work/home
mkdir -p "$HOME"
unset WAYLAND_DISPLAY ${!QT_@}

fail() {
  echo "check-windows-installer: FAILED: $*" >&2
  exit 1
}

xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# A display of our own for the program's window (Wine's X11 driver).
Xvfb -displayfd 3 -screen 0 1366x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q '^[0-9]' "$work/display" && break
  sleep 0.1
done
grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n1 "$work/display")

# Wine's server ends by itself a moment after its last program, so wineserver -w waits for
# every program of the prefix, such as the copy of itself that the uninstaller starts.
wine wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot.log")"
wineserver -w

echo "== the zip"
unzip -q "$out/$package.zip" -d "$work/zip"
diff -r "$out/$package" "$work/zip/$package" || fail "the zip does not unpack to the portable folder"
echo "it unpacks to the portable folder, byte for byte"

echo "== silent install"
wine "$setup" /S </dev/null >"$work/install.log" 2>&1 || fail "the installer ended with $?"
wineserver -w
# The folder the installer registers.
key='HKLM\Software\The sudoku-board developers\sudoku-board'
instdir=$(wine reg query "$key" /ve 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *(Default) *REG_SZ *//p')
[[ -n $instdir ]] || fail "the installer registered no install folder under $key"
unix_instdir=$(wine winepath -u "$instdir" 2>/dev/null | tr -d '\r')
echo "installed to $instdir"
[[ $instdir == 'C:\Program Files\sudoku-board' ]] || fail "not installed to Program Files: $instdir"
(cd "$out/$package" && find . -type f | LC_ALL=C sort) >"$work/portable.txt"
(cd "$unix_instdir" && find . -type f | LC_ALL=C sort) >"$work/installed.txt"
printf './Uninstall.exe\n' | LC_ALL=C sort -m - "$work/portable.txt" >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/installed.txt" ||
  fail "the install folder differs from the portable folder and the uninstaller"
for f in $(cat "$work/portable.txt"); do
  cmp -s "$out/$package/$f" "$unix_instdir/$f" || fail "$f differs from the portable folder's"
done
echo "the install folder: the portable folder's $(wc -l <"$work/portable.txt") files and Uninstall.exe"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\sudoku-board'
wine reg query "$uninstall_key" /v UninstallString </dev/null 2>/dev/null | tr -d '\r' |
  grep -qF "\"$instdir\\Uninstall.exe\"" || fail "no uninstaller registered under $uninstall_key"
programs=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
link=$programs/sudoku-board/sudoku-board.lnk
[[ -f $link ]] || fail "no Start-menu entry $link: $(cd "$programs" && find . -type f)"
echo "registered: the uninstaller and the Start-menu entry"

echo "== the program from its Start-menu entry"
wine start /wait /unix "$link" </dev/null >"$work/run.log" 2>&1 &
start_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Form1$' 2>/dev/null | head -n1 || true)
[[ -n $window ]] || { kill "$start_pid"; fail "no window \"Form1\" appeared: $(cat "$work/run.log")"; }
echo "its window is there"
# Without /F: the window is asked to close (WM_CLOSE), as its close box does.
wine taskkill /im sudoku-board.exe </dev/null >"$work/taskkill.log" 2>&1 ||
  fail "taskkill: $(cat "$work/taskkill.log")"
status=0
wait "$start_pid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with $status: $(cat "$work/run.log")"
wineserver -w
echo "it ended with 0 when its window was closed"

echo "== silent uninstall"
wine "$unix_instdir/Uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller ended with $?"
wineserver -w
if [[ -e $unix_instdir ]]; then
  fail "left behind in the install folder: $(cd "$unix_instdir" && find . | tr '\n' ' ')"
fi
[[ ! -e $programs/sudoku-board ]] || fail "the Start-menu entry is still there"
if wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1; then
  fail "the uninstaller is still registered"
fi
if wine reg query "$key" </dev/null >/dev/null 2>&1; then
  fail "the install folder is still registered"
fi
echo "check-windows-installer: OK"
