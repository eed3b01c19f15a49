# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# The Windows install, laid out as windeployqt lays out a folder: the program, the Qt
# libraries it links and the compiler's runtime libraries side by side, and the plugins that
# Qt loads at run time in their folders below it (Qt looks for plugins beside the program,
# so no qt.conf is needed). The folder runs on a machine without Qt; the zip and the
# installer are made from it (packaging.cmake). Included from install.cmake.
install(TARGETS sudoku-board RUNTIME DESTINATION .)

# Files that are not our targets are stripped too when the install strips (--strip, cpack).
function(sudoku_install_library file destination)
  install(FILES ${file} DESTINATION ${destination})
  if(CMAKE_STRIP AND NOT MSVC)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        get_filename_component(_sb_name \"${file}\" NAME)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/\${_sb_name}\")
      endif()")
  endif()
endfunction()

foreach(_sb_module Core Gui Widgets)
  sudoku_install_library($<TARGET_FILE:Qt6::${_sb_module}> .)
endforeach()
# The window system and the native look (the Vista style; Qt 6.7 and later call theirs
# "modern"). No image-format plugin: the icon's images are PNG, which Qt reads itself
# (forms/windowicon.cpp), so Qt loads none.
sudoku_install_library($<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> platforms)
foreach(_sb_plugin QWindowsVistaStylePlugin QModernWindowsStylePlugin)
  if(TARGET Qt6::${_sb_plugin})
    sudoku_install_library($<TARGET_FILE:Qt6::${_sb_plugin}> styles)
  endif()
endforeach()

if(MSVC)
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
  include(InstallRequiredSystemLibraries)
elseif(MINGW)
  include(${CMAKE_CURRENT_LIST_DIR}/mingw-runtime.cmake)
  sudoku_mingw_runtime(_sb_runtime)
  foreach(_sb_dll ${_sb_runtime})
    sudoku_install_library(${_sb_dll} .)
  endforeach()
endif()

# The notices that must travel with these libraries, in LICENSES/ beside the program: the
# program's own, Qt's (LGPL-3 over GPL-3) and the MinGW runtime's, from the Debian packages
# of this machine, whose qt6-base source the Qt for Windows is built from and whose packages
# hold the runtime DLLs. README.txt there says which text covers which file; it is the
# installer's licence page too (packaging.cmake). A native build has no such texts to hand:
# its folder carries the program's licence alone.
set(SUDOKU_BOARD_QT_COPYRIGHT /usr/share/doc/libqt6core6/copyright CACHE FILEPATH
  "Debian's notices of the qt6-base source that the Qt of the Windows folder is built from")
set(SUDOKU_BOARD_WINDOWS_LICENSE_PAGE "")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION LICENSES RENAME sudoku-board.txt)
if(MINGW AND EXISTS ${SUDOKU_BOARD_QT_COPYRIGHT})
  set(_sb_texts
    "${SUDOKU_BOARD_QT_COPYRIGHT}|Qt-copyright.txt"
    "/usr/share/common-licenses/LGPL-3|LGPL-3.txt"
    "/usr/share/common-licenses/GPL-3|GPL-3.txt")
  # The runtime's notices are those of the package that holds each DLL.
  foreach(_sb_dll ${_sb_runtime})
    execute_process(COMMAND dpkg-query -S ${_sb_dll} OUTPUT_VARIABLE _sb_owner
      RESULT_VARIABLE _sb_status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "[:,].*" "" _sb_owner "${_sb_owner}")
    if(_sb_status OR NOT EXISTS /usr/share/doc/${_sb_owner}/copyright)
      message(FATAL_ERROR "${_sb_dll}: no Debian package with its copyright holds it")
    endif()
    if(_sb_owner MATCHES "^gcc-")
      list(APPEND _sb_texts "/usr/share/doc/${_sb_owner}/copyright|GCC-runtime-copyright.txt")
    else()
      list(APPEND _sb_texts "/usr/share/doc/${_sb_owner}/copyright|mingw-w64-copyright.txt")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _sb_texts)
  foreach(_sb_text ${_sb_texts})
    string(REPLACE "|" ";" _sb_text "${_sb_text}")
    list(GET _sb_text 0 _sb_from)
    list(GET _sb_text 1 _sb_to)
    if(NOT EXISTS ${_sb_from})
      message(FATAL_ERROR "${_sb_from}: missing, and the Windows folder must carry it")
    endif()
    install(FILES ${_sb_from} DESTINATION LICENSES RENAME ${_sb_to})
  endforeach()
  set(SB_QT_VERSION ${Qt6_VERSION})
  execute_process(COMMAND dpkg-query -W -f=\${source:Version} libqt6core6
    OUTPUT_VARIABLE SB_QT_DEBIAN_VERSION ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE SB_PROGRAM_LICENSE)
  set(SUDOKU_BOARD_WINDOWS_LICENSE_PAGE ${PROJECT_BINARY_DIR}/LICENSES/README.txt)
  configure_file(${SUDOKU_BOARD_RES}/windows-licenses.txt.in ${SUDOKU_BOARD_WINDOWS_LICENSE_PAGE}
    @ONLY NEWLINE_STYLE WIN32)
  install(FILES ${SUDOKU_BOARD_WINDOWS_LICENSE_PAGE} DESTINATION LICENSES)
else()
  message(WARNING "No notices of Qt and the compiler's runtime to hand: the Windows folder "
    "carries only the program's licence; add theirs before passing it on")
endif()
