# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Sourced by setup.sh and debian-root.sh: where this machine's apt takes Debian's main from.

# apt_main_entry SUITE: the "URIs:" and "Signed-By:" lines (deb822) of the machine's own deb
# entry for SUITE main, from a .sources file or, failing that, a one-line entry; nothing when
# there is none.
apt_main_entry() {
  local suite=$1 entry
  entry=$(awk -v RS= -v suite="$suite" '
    $0 ~ /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && $0 ~ ("(^|\n)Suites:[^\n]*[ \t]" suite "([ \t]|\n|$)") &&
    $0 ~ /(^|\n)Components:[^\n]*[ \t]main([ \t]|\n|$)/ {
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++)
        if (lines[i] ~ /^(URIs|Signed-By):/) print lines[i]
      exit
    }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -z $entry ]]; then # the one-line format: deb [options] URI SUITE COMPONENTS...
    entry=$(awk -v suite="$suite" '$1 == "deb" {
        opts = ""; i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
        if ($(i + 1) != suite) next
        for (c = i + 2; c <= NF; c++) if ($c == "main") {
          print "URIs: " $i
          if (match(opts, /signed-by=[^] ]+/)) print "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10)
          exit
        }
      }' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
  fi
  printf '%s' "$entry"
}
