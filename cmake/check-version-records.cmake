# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The records of the version that CMake cannot write in: the newest entry of the Debian
# changelog (res/debian/changelog, read by dpkg as it stands) names project(VERSION) and
# SUDOKU_BOARD_RELEASE_DATE; and in a git checkout, no commit that changed the man page is
# newer than that date, which the page carries.
#   cmake -DVERSION=1.0.0 -DDATE=2027-01-05 -DSOURCE_DIR=. -P cmake/check-version-records.cmake
set(_sb_changelog "${SOURCE_DIR}/res/debian/changelog")
file(STRINGS "${_sb_changelog}" _sb_first LIMIT_COUNT 1)
if(NOT _sb_first MATCHES "^sudoku-board \\(([^)]+)\\)")
  message(FATAL_ERROR "${_sb_changelog}: the first line is no entry of sudoku-board: ${_sb_first}")
endif()
# A Debian revision (-1) may follow the upstream version.
string(REGEX REPLACE "-[^-]*$" "" _sb_upstream "${CMAKE_MATCH_1}")
if(NOT _sb_upstream STREQUAL VERSION)
  message(FATAL_ERROR "${_sb_changelog}: the newest entry is for ${CMAKE_MATCH_1}, "
    "not the program's version ${VERSION}: add an entry for it")
endif()

# The entry's trailer: " -- NAME <MAIL>  Tue, 05 Jan 2027 00:00:00 +0000".
file(STRINGS "${_sb_changelog}" _sb_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(_sb_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT _sb_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${_sb_changelog}: the newest entry has no date: ${_sb_trailer}")
endif()
list(FIND _sb_months "${CMAKE_MATCH_2}" _sb_month)
math(EXPR _sb_month "${_sb_month} + 1")
if(_sb_month LESS 10)
  string(PREPEND _sb_month 0)
endif()
set(_sb_entry_date "${CMAKE_MATCH_3}-${_sb_month}-${CMAKE_MATCH_1}")
if(NOT _sb_entry_date STREQUAL DATE)
  message(FATAL_ERROR "${_sb_changelog}: the newest entry is dated ${_sb_entry_date}, "
    "the release ${DATE} (SUDOKU_BOARD_RELEASE_DATE): give both the same date")
endif()
message(STATUS "${_sb_changelog}: the newest entry is for ${VERSION}, of ${DATE}")

# The man page says when it was last changed. Not in a tarball, nor in a shallow clone,
# whose oldest commit seems to change every file.
find_program(_sb_git git)
if(_sb_git)
  execute_process(COMMAND ${_sb_git} -C "${SOURCE_DIR}" rev-parse --is-shallow-repository
    OUTPUT_VARIABLE _sb_shallow OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _sb_status
    ERROR_QUIET)
endif()
if(NOT _sb_git OR NOT _sb_status EQUAL 0 OR NOT _sb_shallow STREQUAL "false")
  message(STATUS "res/sudoku-board.6.in: not in a full git checkout, its last change unknown")
  return()
endif()
execute_process(COMMAND ${_sb_git} -C "${SOURCE_DIR}" log -1 --no-merges --format=%cs
    -- res/sudoku-board.6.in
  OUTPUT_VARIABLE _sb_changed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(_sb_changed STRGREATER DATE)
  message(FATAL_ERROR "res/sudoku-board.6.in was changed on ${_sb_changed}, after the date it "
    "carries, ${DATE}: set SUDOKU_BOARD_RELEASE_DATE in CMakeLists.txt (and the changelog's "
    "entry) to the day of the change")
endif()
message(STATUS "res/sudoku-board.6.in: last changed on ${_sb_changed}, not after ${DATE}")
