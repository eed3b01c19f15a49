# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The Debian package (cpack -G DEB in the build folder), from everything that
# cmake --install puts in place. Included last from the top-level CMakeLists.txt.
set(CPACK_PACKAGE_NAME sudoku-board)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The sudoku-board developers")
set(CPACK_PACKAGE_CONTACT "The sudoku-board developers <sudoku-board@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "board for one 9x9 number-placement puzzle")
set(CPACK_PACKAGE_DESCRIPTION
  "sudoku-board shows one 9x9 number-placement puzzle, read from the file
zadani.txt in the current working directory, on a board of 81 squares
in nine 3x3 boxes, and lets the user write the solution in. It neither
checks nor solves the puzzle and saves nothing.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/sudoku-board/sudoku-board")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
set(CPACK_STRIP_FILES ON)
# Directories as Debian expects them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_PACKAGE_NAME sudoku-board)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
# Libraries from the binary (dpkg-shlibdeps), plus the cells' face: Liberation
# Sans is metric-compatible with Arial, which the board's layout is measured in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")

include(CPack)
