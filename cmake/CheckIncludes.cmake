# Which src/ folders a window library's files may include. The link direction
# between the libraries does not catch an include of a header whose code is
# never called (an editor could reach into the main window and still link),
# so every quoted include is found as the compiler finds it and its folder is
# checked against the library's list.
#
# bramblet_check_includes(<library> MAY_INCLUDE <folders...>) checks the
# library's sources while configuring and again, as a build step before the
# library, whenever one of them changed. The build step runs this file as a
# script (cmake -DCHECK_ARGS=<file> -P CheckIncludes.cmake).

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The library folder of a path below src/: editors/core/ is a library of its
# own, every other folder is its first component; a file at the top of src/
# belongs to none ("").
function(_bramblet_include_folder rel out)
  if(rel MATCHES "^editors/core/")
    set(${out} editors/core PARENT_SCOPE)
  elseif(rel MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Stops at the first of `files` that includes a header of src/ (`root`) from a
# folder outside `allowed`, naming the file and the include.
function(_bramblet_check_include_rules library root files allowed)
  foreach(_f IN LISTS files)
    get_filename_component(_dir "${_f}" DIRECTORY)
    file(STRINGS "${_f}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _inc "${_line}")
      # Beside the including file first, then below src/; anything else is
      # generated (moc) or not ours.
      if(EXISTS "${_dir}/${_inc}")
        get_filename_component(_abs "${_dir}/${_inc}" ABSOLUTE)
      elseif(EXISTS "${root}/${_inc}")
        get_filename_component(_abs "${root}/${_inc}" ABSOLUTE)
      else()
        continue()
      endif()
      file(RELATIVE_PATH _rel "${root}" "${_abs}")
      _bramblet_include_folder("${_rel}" _folder)
      if(_folder STREQUAL "")
        continue()
      endif()
      if(NOT _folder IN_LIST allowed)
        string(REPLACE ";" ", " _list "${allowed}")
        message(FATAL_ERROR "${_f} includes \"${_inc}\" from ${_folder}/, which ${library} "
                            "may not use (it may include: ${_list}).")
      endif()
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  # The build step: the arguments come from the file written while configuring.
  include("${CHECK_ARGS}")
  _bramblet_check_include_rules("${CHECK_LIBRARY}" "${CHECK_ROOT}" "${CHECK_FILES}" "${CHECK_ALLOWED}")
  file(TOUCH "${CHECK_STAMP}")
  return()
endif()

function(bramblet_check_includes library)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "MAY_INCLUDE")
  get_target_property(_sources ${library} SOURCES)
  get_target_property(_root ${library} SOURCE_DIR)
  set(_files)
  foreach(_s IN LISTS _sources)
    if(NOT IS_ABSOLUTE "${_s}")
      set(_s "${_root}/${_s}")
    endif()
    if(_s MATCHES "\\.(h|cpp)$" AND EXISTS "${_s}")
      list(APPEND _files "${_s}")
    endif()
  endforeach()
  _bramblet_check_include_rules(${library} "${_root}" "${_files}" "${_arg_MAY_INCLUDE}")

  set(_args "${CMAKE_CURRENT_BINARY_DIR}/${library}_includes.cmake")
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${library}_includes.stamp")
  file(CONFIGURE OUTPUT "${_args}" CONTENT
"set(CHECK_LIBRARY \"${library}\")
set(CHECK_ROOT \"${_root}\")
set(CHECK_FILES \"${_files}\")
set(CHECK_ALLOWED \"${_arg_MAY_INCLUDE}\")
set(CHECK_STAMP \"${_stamp}\")
" @ONLY)
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND ${CMAKE_COMMAND} -DCHECK_ARGS=${_args} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${_files} "${_args}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Checking what ${library} includes" VERBATIM)
  add_custom_target(${library}_includes DEPENDS "${_stamp}")
  add_dependencies(${library} ${library}_includes)
endfunction()
