# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# CPACK_PROJECT_CONFIG_FILE: read by cpack once per generator (packaging.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
  # The Debian package is the only one with Debian's copyright, changelog and lintian
  # overrides: everything cmake --install puts in place, and the component "debian".
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 _sb_build_dir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${_sb_build_dir} sudoku-board debian /)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # Unpacks to the portable folder that scripts/build-windows.sh leaves beside it.
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_SUDOKU_BOARD_WINDOWS_PACKAGE})
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_SUDOKU_BOARD_WINDOWS_PACKAGE}-setup)
endif()
