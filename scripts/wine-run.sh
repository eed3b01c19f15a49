#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Runs a Windows program under Wine, unattended and without a display: the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR (tests/CMakeLists.txt), so ctest runs the tests through it.
#
#   scripts/wine-run.sh WINE_DIR DLL_DIRS PROGRAM [ARGUMENTS...]
#
# WINE_DIR holds the Wine prefix (made on first use) and a lock; DLL_DIRS is a
# colon-separated list of Unix folders for the program's DLLs (WINEPATH).
set -euo pipefail
# A step of this script that fails says so: a test must not end with no word of why.
trap 'echo "wine-run.sh: line $LINENO failed with status $?" >&2' ERR
wine_dir=$1
dll_dirs=$2
shift 2

# shellcheck source=scripts/wine-prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
wine_environment "$wine_dir/prefix"
export DISPLAY=
winepath=
IFS=: read -ra dirs <<<"$dll_dirs"
for d in "${dirs[@]}"; do
  winepath+="${winepath:+;}Z:${d//\//\\}"
done
export WINEPATH=$winepath
# Wine passes no Unix variable that begins with QT_ to the program; WINEQT_X arrives as QT_X.
for v in ${!QT_@}; do
  export "WINE$v=${!v}"
done
# Without a console QtTest writes to OutputDebugString, which nobody reads.
export WINEQT_FORCE_STDERR_LOGGING=1
# Qt's offscreen platform reads font files from one folder, and Windows' Arial is not there:
# Liberation Sans, which has Arial's metrics, so that every family resolves to it; beside it
# Noto Sans Hebrew, which has no Latin letter to take from it, so that a right-to-left text is
# drawn in letters and not in boxes.
if [[ -z ${QT_QPA_FONTDIR:-} ]]; then
  export WINEQT_QPA_FONTDIR="Z:${wine_dir//\//\\}\\fonts"
fi

exec 9>"$wine_dir/lock"
flock 9
# Linked on every run, so that a prefix made before a face was added has it too.
mkdir -p "$wine_dir/fonts"
ln -sf /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf \
  /usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf "$wine_dir/fonts/"
# One persistent server for the prefix, so that programs started one after the other (test
# discovery, then the tests) do not each wait for Wine to start; it ends 60 s after the last.
# Each open file of a Wine program is a descriptor in the server: a low limit lets the
# "Too many open files" test reach it in a moment. What outlives this script must not
# inherit the lock (9>&-).
if (ulimit -n 1024 2>/dev/null || true; exec wineserver -p60) </dev/null >/dev/null 2>&1 9>&-; then
  # A new server. Wine's own processes (services, devices, desktop) start with the first
  # program and live as long as the server: started now, they hold none of our output open.
  # The prefix is made once.
  if [[ ! -f $wine_dir/ready ]]; then
    init_wine_prefix "$wine_dir/wineboot.log" 9>&-
    touch "$wine_dir/ready"
  else
    wine wineboot </dev/null >"$wine_dir/wineboot-again.log" 2>&1 9>&- \
      || { cat "$wine_dir/wineboot-again.log" >&2; exit 1; }
  fi
fi
exec 9>&-

# Now and then a Wine process ends within moments, with a failure status and no output at
# all, before the program has run (a program under Wine takes 80 ms or more). That alone is
# run once more, and said so; every other end is the program's own. The output is passed on
# as it comes and kept to tell.
out=$(mktemp "$wine_dir/out.XXXXXX")
err=$(mktemp "$wine_dir/err.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
run() {
  local status
  { wine "$@" | tee "$out"; } 2> >(tee "$err" >&2)
  status=${PIPESTATUS[0]}
  wait "$!" 2>/dev/null || true # the copy of the standard error
  return "$status"
}
started=${EPOCHREALTIME/./}
status=0
run "$@" || status=$?
elapsed_ms=$(((${EPOCHREALTIME/./} - started) / 1000))
if ((status != 0 && elapsed_ms < 50)) && [[ ! -s $out && ! -s $err ]]; then
  echo "wine-run.sh: Wine ended after ${elapsed_ms} ms with status $status and no output, before" \
    "$(basename "$1") ran: once more" >&2
  status=0
  run "$@" || status=$?
fi
exit "$status"
