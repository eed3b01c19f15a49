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
