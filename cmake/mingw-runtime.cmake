# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# sudoku_mingw_runtime(VAR): the MinGW-w64 runtime libraries that our programs load (GCC's
# C++ runtime and the POSIX threads library), found where the compiler finds its libraries.
function(sudoku_mingw_runtime var)
  set(_sb_dlls)
  foreach(_sb_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_sb_dll}
      OUTPUT_VARIABLE _sb_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_sb_path}" OR NOT EXISTS "${_sb_path}")
      message(FATAL_ERROR "${_sb_dll}: not found by ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(_sb_path "${_sb_path}" REALPATH)
    list(APPEND _sb_dlls ${_sb_path})
  endforeach()
  set(${var} ${_sb_dlls} PARENT_SCOPE)
endfunction()
