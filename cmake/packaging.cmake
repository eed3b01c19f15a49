# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The packages, from everything that cmake --install puts in place (cpack in the build
# folder): on Windows an NSIS installer and a zip of the portable folder, on Debian a .deb,
# which also holds the component "debian" (install.cmake); elsewhere a tarball. Included
# last from the top-level CMakeLists.txt.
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
  set(CPACK_GENERATOR NSIS ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND EXISTS /etc/debian_version)
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()
# Per generator, when cpack runs: the names of the Windows files, and the Debian-only files.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
set(CPACK_SUDOKU_BOARD_WINDOWS_PACKAGE ${SUDOKU_BOARD_WINDOWS_PACKAGE})

# Windows: installs into Program Files, a Start-menu entry (whose icon is the program's),
# and an uninstaller that Apps & Features lists. The zip unpacks to the portable folder.
set(CPACK_PACKAGE_INSTALL_DIRECTORY sudoku-board)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY sudoku-board)
# A 64-bit installer for the 64-bit program: it sees the 64-bit Program Files and registry,
# and runs where 32-bit programs cannot (Wine without its 32-bit half).
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME sudoku-board)
# The installer's title and welcome page name the version; Apps & Features lists it apart.
set(CPACK_NSIS_PACKAGE_NAME "sudoku-board ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME sudoku-board.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_LIST_DIR}/../res/mainicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_LIST_DIR}/../res/mainicon.ico)
# Setup and the uninstaller draw themselves at the screen's scale, not stretched by Windows.
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The licence page: the program's licence and what covers each library beside it
# (install-windows.cmake).
if(WIN32 AND SUDOKU_BOARD_WINDOWS_LICENSE_PAGE)
  set(CPACK_RESOURCE_FILE_LICENSE ${SUDOKU_BOARD_WINDOWS_LICENSE_PAGE})
endif()
set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
# What CPack's script lacks (installer.nsh.in): the running-copy guard, which has to come
# before CPack's own removal of an installed version (so that is installer.nsh's too), the
# Start-menu entry, the version resource, the finish page, the registration's values, and an
# uninstaller that leaves another folder's registration alone and removes the parent folders
# that Setup made.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.nsh.in installer.nsh @ONLY)
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${CMAKE_CURRENT_BINARY_DIR}/installer.nsh'")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "!insertmacro SB_CREATE_ICONS")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "!insertmacro SB_DELETE_ICONS")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro SB_REGISTRATION")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro SB_UNINSTALL_BEGIN")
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
# Qt's Wayland platform, for a Wayland session without XWayland, where X11 is out of reach.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)

# The Windows packages in the build folder (scripts/build-windows.sh): the portable folder
# as cmake --install lays it out, stripped, and the zip and the installer made from it. strip
# stamps the time into every PE file unless SOURCE_DATE_EPOCH gives one: with it, the same
# bytes run after run.
if(WIN32 AND SUDOKU_BOARD_GUI)
  set(_sb_portable ${CMAKE_BINARY_DIR}/${SUDOKU_BOARD_WINDOWS_PACKAGE})
  add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_sb_portable} ${CMAKE_BINARY_DIR}/package
      ${_sb_portable}.zip ${_sb_portable}-setup.exe
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${_sb_portable} --strip
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
      -B ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E rename ${CMAKE_BINARY_DIR}/package/${SUDOKU_BOARD_WINDOWS_PACKAGE}.zip
      ${_sb_portable}.zip
    COMMAND ${CMAKE_COMMAND} -E rename ${CMAKE_BINARY_DIR}/package/${SUDOKU_BOARD_WINDOWS_PACKAGE}-setup.exe
      ${_sb_portable}-setup.exe
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "The portable folder, the zip and the installer: ${_sb_portable}"
    VERBATIM)
  add_dependencies(windows-package sudoku-board)
endif()
