#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The Windows packages that scripts/build-windows.sh makes: the zip (PORTABLE.zip) unpacks to
# the portable folder, with the licences of the program and of every library in it; and the
# installer's round trip under Wine, in a fresh Wine prefix:
#   1. the installer (PORTABLE-setup.exe) installs silently (/S);
#      every file of the portable folder is in the registered install folder, and the
#      Start-menu entry and the uninstaller are registered;
#   2. the installer names the program's product, maker and version in its version
#      resource and describes itself as Setup; it and the uninstaller are DPI-aware; the registration
#      holds the installed size (EstimatedSize), NoModify and NoRepair as DWORDs and a
#      QuietUninstallString;
#   3. the program starts from its Start-menu shortcut (start /wait on the .lnk), with its
#      own platform plugin on an Xvfb display: its window "Form1" appears, in the user's
#      folder (%USERPROFILE%) as its working folder;
#   4. while it runs, the installer and the uninstaller, silent, end with a non-zero exit
#      code and leave every file, the Start-menu entry and the registration as they were;
#      started with their pages, each asks to close it before its first page;
#   5. it ends with 0 when its window is asked to close; the installer, silent, installs
#      again over the installed copy, also when given a quoted "/D=...", which NSIS ignores;
#   6. installed again into another folder (/D=C:\Hry\Křížovky\..., a name outside the ANSI
#      code page), nothing is left of the first folder, and the Start-menu entry names the
#      program in Unicode; an uninstaller left in another folder removes its own folder and
#      leaves the live install's registration, install-folder record and Start-menu entry;
#      installed again into a third folder, the folders Setup made for the second are gone,
#      and C:\Hry, there before, stays;
#   7. the uninstaller, silent, removes every file the installer put there, the folder and
#      the parents Setup made for it, the Start-menu entry, the registration and the maker's
#      registry key.
#   8. the installer's pages, led through by its Next button: the version in the title and
#      on the welcome page, the libraries' licences on the licence page, the product's own
#      line at the foot, and on the finish page the user's folder, as the Start-menu entry
#      names it, as the place for zadani.txt.
#
#   SUDOKU_BOARD_VERSION=V scripts/check-windows-installer.sh PORTABLE
# PORTABLE is the portable folder and V the build's project(VERSION); ctest -L wine passes the
# Windows build's folder and the version.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# wait_for and start_xvfb; fail is this check's own, defined below.
# shellcheck source=tests/x11/session.sh
source "$root/tests/x11/session.sh"
portable=${1:?usage: SUDOKU_BOARD_VERSION=V check-windows-installer.sh PORTABLE-FOLDER}
version=${SUDOKU_BOARD_VERSION:?set SUDOKU_BOARD_VERSION to the version of the program (ctest -L wine does)}
[[ -d $portable ]] || { echo "check-windows-installer: no $portable: run scripts/build-windows.sh first" >&2; exit 1; }
portable=$(cd "$portable" && pwd)
out=$(dirname "$portable")
package=$(basename "$portable")
setup=$portable-setup.exe
[[ -f $setup ]] || { echo "check-windows-installer: no $setup: run scripts/build-windows.sh first" >&2; exit 1; }

work=$out/installer-check
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=scripts/wine-prefix.sh
source "$root/scripts/wine-prefix.sh"
wine_environment "$work/prefix"
export HOME=$work/home
mkdir -p "$HOME"
# shellcheck disable=SC2086 # no QT_ variable: nothing to unset
unset ${!QT_@}

fail() {
  echo "check-windows-installer: FAILED: $*" >&2
  exit 1
}

cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT

# A display of our own for the program's window (Wine's X11 driver).
start_xvfb "$work" 1366x800x24 || fail "no X display"

# Wine's server ends by itself a moment after its last program, so wineserver -w waits for
# every program of the prefix, such as the copy of itself that the uninstaller starts.
init_wine_prefix "$work/wineboot.log" || fail "wineboot: $(cat "$work/wineboot.log")"
wineserver -w

# The licences beside the program: each text that LICENSES/ must hold, and in its README.txt
# every library of the folder by name.
check_licences() {
  local dir=$1 entry file phrase dll
  for entry in \
    "sudoku-board.txt|Permission is hereby granted, free of charge" \
    "LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE" \
    "GPL-3.txt|Version 3, 29 June 2007" \
    "Qt-copyright.txt|The Qt Company" \
    "GCC-runtime-copyright.txt|GCC RUNTIME LIBRARY EXCEPTION" \
    "mingw-w64-copyright.txt|mingw-w64-libraries/winpthreads" \
    "README.txt|Permission is hereby granted, free of charge"; do
    file=${entry%%|*}
    phrase=${entry#*|}
    [[ -f $dir/LICENSES/$file ]] || fail "$2 lacks LICENSES/$file"
    grep -qF "$phrase" "$dir/LICENSES/$file" || fail "$2: LICENSES/$file does not say \"$phrase\""
  done
  while read -r dll; do
    grep -qF "${dll//\//\\}" "$dir/LICENSES/README.txt" ||
      fail "$2: LICENSES/README.txt does not name $dll"
  done < <(cd "$dir" && find . -name '*.dll' -printf '%P\n')
}

echo "== the zip"
unzip -q "$out/$package.zip" -d "$work/zip"
diff -r "$out/$package" "$work/zip/$package" || fail "the zip does not unpack to the portable folder"
echo "it unpacks to the portable folder, byte for byte"
check_licences "$work/zip/$package" "the zip"
echo "its LICENSES: $(cd "$work/zip/$package/LICENSES" && echo *), naming every DLL"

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
check_licences "$unix_instdir" "the install folder"
echo "and the same LICENSES"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\sudoku-board'
wine reg query "$uninstall_key" /v UninstallString </dev/null 2>/dev/null | tr -d '\r' |
  grep -qF "\"$instdir\\Uninstall.exe\"" || fail "no uninstaller registered under $uninstall_key"
programs=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
link=$programs/sudoku-board/sudoku-board.lnk
[[ -f $link ]] || fail "no Start-menu entry $link: $(cd "$programs" && find . -type f)"
echo "registered: the uninstaller and the Start-menu entry"

echo "== the installer's face"
python3 "$root/tests/windows/check_pe_resources.py" --same-version "$unix_instdir/sudoku-board.exe" "$setup" ||
  fail "the installer's version resource is not the program's"
# The description Setup names itself by (the elevation prompt), and the manifest's DPI
# awareness, without which Windows stretches their pages blurrily.
pe_face() {
  python3 - "$root/tests/windows" "$1" <<'PY'
import re, sys
sys.path.insert(0, sys.argv[1])
from check_pe_resources import Pe, RT_MANIFEST, RT_VERSION, version_text
res = Pe(open(sys.argv[2], "rb").read()).resources()
print("description=%s" % version_text(res.get(RT_VERSION, {}).get(1, b""), "FileDescription"))
manifest = res.get(RT_MANIFEST, {}).get(1, b"").decode("utf-8", "replace")
aware = re.search(r"<(?:\w+:)?dpiAware[^>]*>\s*([^<\s]*)", manifest)
print("dpiAware=%s" % (aware.group(1).lower() if aware else "missing"))
PY
}
for exe in "$setup" "$unix_instdir/Uninstall.exe"; do
  face=$(pe_face "$exe") || fail "cannot read the resources of $exe"
  echo "$(basename "$exe"): $(tr '\n' ' ' <<<"$face")"
  grep -qxF "dpiAware=true" <<<"$face" || fail "$(basename "$exe") is not DPI-aware: $face"
done
grep -q "^description=.* Setup$" <<<"$(pe_face "$setup")" || fail "setup does not describe itself as Setup"
# A string value of the registry, NAME "" for the key's default, as Windows has it: reg
# query writes it in the console's code page, reg export in UTF-16.
reg_string() {
  local file=$work/export.reg try
  for try in 1 2; do # a Wine start on a busy machine now and then ends without a word
    rm -f "$file"
    wine reg export "$1" "$(wine winepath -w "$file" 2>/dev/null | tr -d '\r')" /y </dev/null >/dev/null 2>&1 &&
      break
  done
  [[ -f $file ]] || return 1
  PYTHONIOENCODING=utf-8 python3 - "$file" "$2" <<'PY'
import re, sys
want = "@=" if sys.argv[2] == "" else '"%s"=' % sys.argv[2]
for line in open(sys.argv[1], "rb").read().decode("utf-16").splitlines():
    if line.startswith(want + '"') and line.endswith('"'):
        print(re.sub(r'\\(.)', r'\1', line[len(want) + 1:-1]))
        sys.exit(0)
sys.exit(1)
PY
}
# The folder the installer registers.
install_folder() {
  reg_string "$key" ""
}
# One registry value of the registration, as TYPE VALUE.
registered() {
  wine reg query "$uninstall_key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *\(REG_[A-Z_]*\) *\(.*\)/\1 \2/p"
}
for flag in NoModify NoRepair; do
  value=$(registered $flag)
  # A Wine start on a busy machine now and then ends without a word: asked once more, said so.
  if [[ -z $value ]]; then
    echo "wine reg query of $flag gave no output: once more"
    value=$(registered $flag)
  fi
  [[ $value == "REG_DWORD 0x1" ]] || fail "$flag is \"$value\", not the DWORD 1"
done
[[ $(registered QuietUninstallString) == "REG_SZ \"$instdir\\Uninstall.exe\" /S" ]] ||
  fail "QuietUninstallString is \"$(registered QuietUninstallString)\""
echo "registered: NoModify and NoRepair as DWORD 1, QuietUninstallString $(registered QuietUninstallString | cut -d' ' -f2-)"
size=$(wine reg query "$uninstall_key" /v EstimatedSize </dev/null 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *EstimatedSize *REG_DWORD *//p')
[[ -n $size ]] || fail "no EstimatedSize under $uninstall_key"
bytes=$(find "$unix_instdir" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
# In KiB, each file rounded.
((size > 0 && size * 1024 >= bytes * 99 / 100 && size * 1024 <= bytes * 101 / 100)) ||
  fail "EstimatedSize is $size KiB, the install folder holds $bytes bytes"
echo "EstimatedSize $((size)) KiB for $bytes bytes"

# The files, sizes and times in the install folder, to see that a refusal changed nothing.
snapshot() {
  (cd "$unix_instdir" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)
}
# The PID of our prefix's sudoku-board.exe (other prefixes on the machine may run one too).
program_pid() {
  local pid
  for pid in $(pgrep -f 'sudoku-board\.exe'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

# Windows' windows, read from the Windows side (tests/windows/window-probe.cpp).
probe_exe=$out/window-probe.exe
[[ -f $probe_exe ]] || fail "no $probe_exe (run scripts/build-windows.sh)"
probe() {
  wine "$probe_exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
title="sudoku-board $version Setup"

echo "== the program from its Start-menu entry"
# It starts in the user's own folder, as the finish page says, where zadani.txt can be put
# without administrator rights; Wine keeps a program's Unix working folder at its Windows one.
profile=$(wine cmd /c echo %USERPROFILE% </dev/null 2>/dev/null | tr -d '\r')
unix_profile=$(realpath -e "$(wine winepath -u "$profile" 2>/dev/null | tr -d '\r')") ||
  fail "no user folder $profile"
wine start /wait /unix "$link" </dev/null >"$work/run.log" 2>&1 &
start_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Form1$' 2>/dev/null | head -n1 || true)
[[ -n $window ]] || { kill "$start_pid"; fail "no window \"Form1\" appeared: $(cat "$work/run.log")"; }
echo "its window is there"
pid=$(program_pid) || fail "no sudoku-board.exe of this Wine prefix runs"
cwd=$(realpath -e "/proc/$pid/cwd")
[[ $cwd == "$unix_profile" ]] || fail "started in $cwd, not in the user's folder $profile"
echo "it runs in the user's folder $profile"

echo "== while it runs, the installer and the uninstaller change nothing"
snapshot >"$work/before.txt"
status=0
wine "$setup" /S </dev/null >"$work/reinstall.log" 2>&1 || status=$?
((status != 0)) || fail "the installer, silent, ended with 0 while the program runs"
echo "the installer ended with $status"
# The uninstaller hands over to a copy of itself and ends with 0 at once, unless told to run
# in place (_?=): only then is its own exit code seen. _?= takes the rest of the command line
# unquoted, which wine would quote for the space in it; a batch file passes the line as it is.
printf '"%s\\Uninstall.exe" /S _?=%s\r\nexit /b %%errorlevel%%\r\n' "$instdir" "$instdir" >"$work/uninstall-in-place.bat"
status=0
wine cmd /c "$(wine winepath -w "$work/uninstall-in-place.bat" 2>/dev/null | tr -d '\r')" \
  </dev/null >"$work/refused-uninstall.log" 2>&1 || status=$?
((status != 0)) || fail "the uninstaller, silent, ended with 0 while the program runs"
echo "the uninstaller ended with $status"
# With their pages, each asks before the first one: its question is the only window it shows.
for who in "Setup|$setup" "Uninstall|$unix_instdir/Uninstall.exe"; do
  wine "${who#*|}" </dev/null >"$work/asked-${who%%|*}.log" 2>&1 &
  asked_pid=$!
  probe wait "sudoku-board $version ${who%%|*}" 60 || fail "${who%%|*} showed no window"
  texts=$(probe texts "sudoku-board $version ${who%%|*}")
  [[ $texts == *"sudoku-board is running. Close it"* ]] ||
    fail "${who%%|*} shows, before asking to close the program: $texts"
  probe click "sudoku-board $version ${who%%|*}" 2 || fail "cannot choose Cancel"
  probe gone "sudoku-board $version ${who%%|*}" 60 || fail "${who%%|*} stays after Cancel"
  status=0
  wait "$asked_pid" || status=$?
  # The uninstaller's copy of itself ends with 2; the one started ends at once with 0.
  [[ ${who%%|*} == Uninstall ]] || ((status == 2)) || fail "Setup ended with $status after Cancel"
done
echo "with their pages, Setup and the uninstaller ask to close it before their first page"
snapshot >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" || fail "a refused install or uninstall changed the install folder"
[[ -f $link ]] || fail "a refused uninstall removed the Start-menu entry"
wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1 || fail "a refused uninstall removed the registration"
echo "every file, the Start-menu entry and the registration in place"
# Without /F: the window is asked to close (WM_CLOSE), as its close box does.
wine taskkill /im sudoku-board.exe </dev/null >"$work/taskkill.log" 2>&1 ||
  fail "taskkill: $(cat "$work/taskkill.log")"
status=0
wait "$start_pid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with $status: $(cat "$work/run.log")"
wineserver -w
echo "it ended with 0 when its window was closed"

echo "== installed again over itself, silent, with a quoted /D="
# The installed version is removed by its own uninstaller first, then installed anew. NSIS
# takes /D= only unquoted and last: a quoted one, as cmd passes it on, is ignored, and Setup
# installs into the folder it would have chosen (README.md and docs/windows.md say so).
printf '"%s" /S "/D=C:\\Games\\sudoku-board"\r\nexit /b %%errorlevel%%\r\n' \
  "$(wine winepath -w "$setup" 2>/dev/null | tr -d '\r')" >"$work/quoted-d.bat"
wine cmd /c "$(wine winepath -w "$work/quoted-d.bat" 2>/dev/null | tr -d '\r')" \
  </dev/null >"$work/reinstall.log" 2>&1 || fail "the installer ended with $?"
wineserver -w
[[ $(install_folder) == "$instdir" ]] || fail "with a quoted /D=, installed to $(install_folder), not $instdir"
[[ ! -e $WINEPREFIX/drive_c/Games ]] || fail "a quoted /D= made C:\\Games"
(cd "$unix_instdir" && find . -type f | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$work/expected.txt" "$work/installed.txt" || fail "installed again, the install folder differs"
[[ -f $link ]] || fail "installed again, there is no Start-menu entry"
echo "the quoted /D= ignored: the same folder, the same files and the Start-menu entry"

# moved_to WINDOWS-FOLDER UNIX-FOLDER: installs there with /D=, and checks that the folder
# holds the files and is registered, and that nothing is left of the previous install folder.
moved_to() {
  local old_instdir=$instdir old_unix_instdir=$unix_instdir
  wine "$setup" /S "/D=$1" </dev/null >"$work/moved.log" 2>&1 || fail "the installer ended with $?"
  wineserver -w
  instdir=$(install_folder)
  [[ $instdir == "$1" ]] || fail "the install folder registered is $instdir, not $1"
  unix_instdir=$2
  if [[ -e $old_unix_instdir ]]; then
    fail "left behind in $old_instdir: $(cd "$old_unix_instdir" && find . | tr '\n' ' ')"
  fi
  (cd "$unix_instdir" && find . -type f | LC_ALL=C sort) >"$work/installed.txt"
  diff -u "$work/expected.txt" "$work/installed.txt" || fail "moved, the install folder differs"
  [[ $(reg_string "$uninstall_key" UninstallString) == "\"$instdir\\Uninstall.exe\"" ]] ||
    fail "moved, the registered uninstaller is $(reg_string "$uninstall_key" UninstallString)"
  [[ -f $link ]] || fail "moved, there is no Start-menu entry"
  echo "nothing is left of $old_instdir; $instdir holds the files and is registered"
}

echo "== installed again into a folder whose name is not in the ANSI code page, silent"
# C:\Hry is there beforehand, empty: Setup makes only the two folders below it.
hry=$WINEPREFIX/drive_c/Hry
mkdir "$hry"
moved_to 'C:\Hry\Křížovky\sudoku-board' "$hry/Křížovky/sudoku-board"
# The Start-menu entry names its program in Unicode, as Setup gives it to the shell (its ID
# list). Wine's shell32 also writes a copy of the path in the ANSI code page into the link's
# LinkInfo, with "ř" turned into "r", and starts the link from that copy ("File not found"):
# so the entry is read here, not started (docs/windows.md).
lnk=$(python3 - "$link" 'C:\Hry\Křížovky\sudoku-board\sudoku-board.exe' <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
if not flags & 1:
    sys.exit("the link has no ID list")
size = struct.unpack_from("<H", data, 0x4C)[0]
ids = data[0x4E:0x4E + size]
for part in sys.argv[2].split("\\")[1:]:
    if part.encode("utf-16-le") not in ids:
        sys.exit("the link's ID list does not name %s in Unicode" % part)
print("the ID list names every folder of %s in Unicode" % sys.argv[2])
if flags & 2:
    at = 0x4E + size
    info = data[at:at + struct.unpack_from("<I", data, at)[0]]
    local = struct.unpack_from("<I", info, 16)[0]
    print("LinkInfo's ANSI path: %s" % info[local:info.index(b"\0", local)].decode("cp1252", "replace"))
PY
) 2>&1 || fail "the Start-menu entry: $lnk"
echo "$lnk"

echo "== an uninstaller left in another folder"
leftover=$WINEPREFIX/drive_c/Leftover
mkdir -p "$leftover"
cp "$unix_instdir/Uninstall.exe" "$leftover/"
wine "$leftover/Uninstall.exe" /S </dev/null >"$work/leftover.log" 2>&1 || fail "the leftover uninstaller ended with $?"
wineserver -w
[[ ! -e $leftover ]] || fail "the leftover uninstaller left its folder: $(cd "$leftover" && find .)"
[[ $(reg_string "$uninstall_key" UninstallString) == "\"$instdir\\Uninstall.exe\"" ]] ||
  fail "the leftover uninstaller removed the live install's registration"
wine reg query "$key" </dev/null >/dev/null 2>&1 || fail "the leftover uninstaller removed the install-folder record"
[[ -f $link ]] || fail "the leftover uninstaller removed the Start-menu entry"
(cd "$unix_instdir" && find . -type f | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$work/expected.txt" "$work/installed.txt" || fail "the leftover uninstaller changed the live install"
echo "it removed its own folder; the live install, its registration and its entry stay"

echo "== installed again into a third folder, silent"
moved_to 'C:\Games\Puzzles\sudoku-board' "$WINEPREFIX/drive_c/Games/Puzzles/sudoku-board"
[[ ! -e $hry/Křížovky ]] || fail "the folder that Setup made for the previous install stays: C:\\Hry\\Křížovky"
[[ -d $hry ]] || fail "C:\\Hry, there before Setup, was removed"
echo "the folders Setup made for the previous install removed; C:\\Hry, there before, stays"

echo "== silent uninstall"
wine "$unix_instdir/Uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller ended with $?"
wineserver -w
if [[ -e $unix_instdir ]]; then
  fail "left behind in the install folder: $(cd "$unix_instdir" && find . | tr '\n' ' ')"
fi
[[ ! -e $WINEPREFIX/drive_c/Games ]] ||
  fail "the folders Setup made stay: $(cd "$WINEPREFIX/drive_c" && find Games | tr '\n' ' ')"
[[ -d $hry ]] || fail "C:\\Hry, there before Setup, was removed"
[[ ! -e $programs/sudoku-board ]] || fail "the Start-menu entry is still there"
if wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1; then
  fail "the uninstaller is still registered"
fi
if wine reg query "$key" </dev/null >/dev/null 2>&1; then
  fail "the install folder is still registered"
fi
if wine reg query "${key%\\*}" </dev/null >/dev/null 2>&1; then
  fail "the maker's key ${key%\\*} stays"
fi
echo "every file, the folder and the parents Setup made (C:\\Games\\Puzzles, C:\\Games), the entry,"
echo "the registration and the maker's key removed"
echo "== the installer's pages"
# Its window, page by page: the version in the title and on the welcome page, the licences,
# the product's line at the foot, and on the finish page where zadani.txt goes. The Next
# button (control id 1) leads through the pages.
wine "$setup" </dev/null >"$work/gui-install.log" 2>&1 &
gui_pid=$!
probe wait "$title" 60 || fail "no installer window \"$title\""
texts=$(probe texts "$title")
[[ $texts == *"Welcome to sudoku-board $version Setup"* ]] ||
  fail "the welcome page does not name the version: $texts"
echo "title \"$title\", and the welcome page names sudoku-board $version"
# Each later page adds its name to the title.
# A deadline, not a count of looks: each look takes a Wine start, slow on a busy machine.
seen=
previous=
finished=false
deadline=$((SECONDS + 240))
while ((SECONDS < deadline)); do
  texts=$(probe texts "$title*") || { sleep 0.5; continue; } # between two pages
  seen+=$texts$'\n'
  if [[ $texts == *"Completing sudoku-board $version Setup"* ]]; then
    finished=true
    break
  fi
  # Next only on a page that stood still between two looks: a click while a page is being
  # made can reach the installer before the page is ready. The page that copies the files
  # goes on to the finish page by itself: a click there could meet the finish page's Finish.
  if [[ $texts == "$previous" && $texts != *"Show &details"* ]]; then
    probe click "$title*" 1 || true
    previous=
  else
    previous=$texts
  fi
  sleep 0.5
done
if ! $finished; then
  running="still runs"
  if ! kill -0 "$gui_pid" 2>/dev/null; then
    status=0
    wait "$gui_pid" || status=$?
    running="has ended with $status"
  fi
  command -v import >/dev/null && import -window root "$work/no-finish-page.png" 2>/dev/null || true
  fail "no finish page within 240 s; the installer $running; screen: $work/no-finish-page.png; its last page: $(tail -n 30 <<<"$seen")"
fi
# %USERPROFILE%, as the Start-menu entry has it: Setup's own account may not be the user's.
[[ $texts == *"zadani.txt from your user folder, %USERPROFILE%"* ]] ||
  fail "the finish page does not name the user's folder as %USERPROFILE%: $texts"
echo "the finish page: $(grep -F zadani.txt <<<"$texts")"
[[ $seen != *Nullsoft* ]] && grep -qxF "sudoku-board $version" <<<"$seen" ||
  fail "the foot of the pages is not the product's own: $seen"
echo "the foot of the pages: sudoku-board $version"
[[ $seen == *"Qt $(sed -n 's/^- Qt \([0-9.]*\) .*/\1/p' "$out/$package/LICENSES/README.txt") (Qt6Core.dll"* &&
  $seen == *"GNU Lesser General Public License version 3"* ]] ||
  fail "the licence page does not name Qt's licence: $seen"
echo "the licence page names Qt and the LGPL"
probe click "$title*" 1 || fail "cannot click Finish"
status=0
wait "$gui_pid" || status=$?
((status == 0)) || fail "the installer ended with $status after Finish"
echo "check-windows-installer: OK"
