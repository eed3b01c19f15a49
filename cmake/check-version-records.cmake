# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# A record that must name the program's version, which CMake cannot write in for it: the
# newest entry of the Debian changelog (res/debian/changelog) names project(VERSION).
#   cmake -DVERSION=1.0.0 -DCHANGELOG=res/debian/changelog -P cmake/check-version-records.cmake
file(STRINGS "${CHANGELOG}" _sb_first LIMIT_COUNT 1)
if(NOT _sb_first MATCHES "^sudoku-board \\(([^)]+)\\)")
  message(FATAL_ERROR "${CHANGELOG}: the first line is no entry of sudoku-board: ${_sb_first}")
endif()
# A Debian revision (-1) may follow the upstream version.
string(REGEX REPLACE "-[^-]*$" "" _sb_upstream "${CMAKE_MATCH_1}")
if(NOT _sb_upstream STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the newest entry is for ${CMAKE_MATCH_1}, "
    "not the program's version ${VERSION}: add an entry for it")
endif()
message(STATUS "${CHANGELOG}: the newest entry is for ${VERSION}")
