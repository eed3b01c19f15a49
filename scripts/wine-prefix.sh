# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
# shellcheck shell=bash
#
# Sourced by everything that runs our Windows programs under Wine (scripts/wine-run.sh, the
# Wine window check, the installer check): the one way a prefix of ours is set up.
#
#   wine_environment PREFIX   exports the settings for the 64-bit prefix PREFIX: no debug
#                             output, no Mono or Gecko installer dialogs, no menu entries of
#                             the prefix in the Unix desktop, and X11 rather than Wayland
#   init_wine_prefix LOG      makes the prefix (wineboot --init), its output in LOG, and gives
#                             it the cells' face Arial, which a fresh prefix lacks: Liberation
#                             Sans (fonts-liberation, through fontconfig) has its metrics

wine_environment() {
  export WINEPREFIX=$1
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  unset WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
}

init_wine_prefix() {
  wine wineboot --init </dev/null >"$1" 2>&1 &&
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f \
      </dev/null >>"$1" 2>&1
}
