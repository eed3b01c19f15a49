# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The files of res/ that carry the version, the application id or the icon sizes, made from
# their templates (NAME.in) into the build folder's res/, where the build, the install and
# app.rc (through its include path) take them. Included from the top-level CMakeLists.txt.
set(SUDOKU_BOARD_RES ${PROJECT_SOURCE_DIR}/res)
set(SUDOKU_BOARD_RES_BUILD ${PROJECT_BINARY_DIR}/res)

# The window icon's images, embedded as :/icon-N.png.
set(_sb_files)
foreach(_sb_size ${SUDOKU_BOARD_ICON_SIZES})
  string(APPEND _sb_files
    "    <file alias=\"icon-${_sb_size}.png\">${SUDOKU_BOARD_RES}/icon-${_sb_size}.png</file>\n")
endforeach()
file(CONFIGURE OUTPUT ${SUDOKU_BOARD_RES_BUILD}/mainicon.qrc CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n${_sb_files}  </qresource>\n</RCC>\n")
# For C++: the sizes as an initializer list.
list(JOIN SUDOKU_BOARD_ICON_SIZES "," SUDOKU_BOARD_ICON_SIZES_CXX)

# Windows: the version header of app.rc and the manifest it embeds.
configure_file(${SUDOKU_BOARD_RES}/app-version.h.in ${SUDOKU_BOARD_RES_BUILD}/app-version.h @ONLY)
configure_file(${SUDOKU_BOARD_RES}/app.manifest.in ${SUDOKU_BOARD_RES_BUILD}/app.manifest @ONLY)
# The freedesktop files and the man page.
configure_file(${SUDOKU_BOARD_RES}/sudoku-board.desktop.in
  ${SUDOKU_BOARD_RES_BUILD}/${SUDOKU_BOARD_APP_ID}.desktop @ONLY)
configure_file(${SUDOKU_BOARD_RES}/sudoku-board.metainfo.xml.in
  ${SUDOKU_BOARD_RES_BUILD}/${SUDOKU_BOARD_APP_ID}.metainfo.xml @ONLY)
configure_file(${SUDOKU_BOARD_RES}/sudoku-board.6.in ${SUDOKU_BOARD_RES_BUILD}/sudoku-board.6 @ONLY)
