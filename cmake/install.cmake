# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# What cmake --install (and so every package) puts in place. On Windows: the program with
# the Qt libraries and plugins and the compiler's runtime beside it (install-windows.cmake).
# Elsewhere: the executable and the freedesktop integration (desktop entry, AppStream
# metainfo, hicolor icons, the man page), and, in the component "debian" that only the
# Debian package installs (packaging.cmake), the package's copyright, changelog and lintian
# overrides. scripts/check-package.sh compares a staged install with scripts/package-files.txt.
if(NOT SUDOKU_BOARD_GUI)
  return()
endif()
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/install-windows.cmake)
  return()
endif()
include(GNUInstallDirs)
install(TARGETS sudoku-board RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(APPLE)
  return()
endif()

# The desktop entry, the metainfo and the man page as resources.cmake made them.
set(_sb_res ${SUDOKU_BOARD_RES})

install(FILES ${SUDOKU_BOARD_RES_BUILD}/${SUDOKU_BOARD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SUDOKU_BOARD_RES_BUILD}/${SUDOKU_BOARD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_sb_size ${SUDOKU_BOARD_ICON_SIZES})
  install(FILES ${_sb_res}/icon-${_sb_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_sb_size}x${_sb_size}/apps
          RENAME ${SUDOKU_BOARD_APP_ID}.png)
endforeach()
install(FILES ${_sb_res}/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SUDOKU_BOARD_APP_ID}.svg)

# Debian wants man pages and changelogs compressed with gzip -9n (-n: no time
# stamp or name in the header, so the package is reproducible); man reads them
# the same either way.
find_program(SUDOKU_BOARD_GZIP gzip REQUIRED)
set(_sb_gz_dir ${CMAKE_CURRENT_BINARY_DIR}/sudoku-board-data)
set(_sb_gz)
foreach(_sb_pair "${SUDOKU_BOARD_RES_BUILD}/sudoku-board.6|sudoku-board.6"
                 "${_sb_res}/debian/changelog|changelog")
  string(REPLACE "|" ";" _sb_pair "${_sb_pair}")
  list(GET _sb_pair 0 _sb_src)
  list(GET _sb_pair 1 _sb_dst)
  add_custom_command(
    OUTPUT ${_sb_gz_dir}/${_sb_dst}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_sb_gz_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${_sb_src} ${_sb_gz_dir}/${_sb_dst}
    COMMAND ${SUDOKU_BOARD_GZIP} -9nf ${_sb_gz_dir}/${_sb_dst}
    DEPENDS ${_sb_src}
    VERBATIM)
  list(APPEND _sb_gz ${_sb_gz_dir}/${_sb_dst}.gz)
endforeach()
add_custom_target(sudoku-board-data ALL DEPENDS ${_sb_gz})

install(FILES ${_sb_gz_dir}/sudoku-board.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_sb_res}/debian/copyright ${_sb_gz_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${_sb_res}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME sudoku-board COMPONENT debian EXCLUDE_FROM_ALL)
