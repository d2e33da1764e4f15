# Runs the window libraries' include check (cmake/CheckIncludes.cmake, as the
# build step runs it) over small made-up source trees: a file that reaches
# into a folder its library may not use must stop the check and be named;
# allowed, relative-but-allowed and foreign includes must pass.
#
#   cmake -DCHECKER=<CheckIncludes.cmake> -DWORK=<scratch folder> -P checkincludes.cmake

set(_failures 0)

# case(<name> <file below src/> <its include line> <allowed folders> <expect: pass|stop>)
function(run_case name file include allowed expect)
  set(_root "${WORK}/${name}/src")
  file(REMOVE_RECURSE "${WORK}/${name}")
  foreach(_h mainwindow/mainwindow.h editors/core/room/roomeditor.h widgets/dockedwindow.h)
    file(WRITE "${_root}/${_h}" "#pragma once\n")
  endforeach()
  file(WRITE "${_root}/${file}" "#pragma once\n\n${include}\n#include <QWidget>\n")
  set(_args "${WORK}/${name}/args.cmake")
  file(WRITE "${_args}"
"set(CHECK_LIBRARY \"bramblet_test\")
set(CHECK_ROOT \"${_root}\")
set(CHECK_FILES \"${_root}/${file}\")
set(CHECK_ALLOWED \"${allowed}\")
set(CHECK_STAMP \"${WORK}/${name}/stamp\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK_ARGS=${_args} -P ${CHECKER}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_QUIET)
  if(expect STREQUAL "stop")
    # CMake wraps its messages; compare them as one line.
    string(REGEX REPLACE "[ \t\n]+" " " _err "${_err}")
    if(_rc EQUAL 0)
      message(SEND_ERROR "${name}: ${file} with ${include} passed the check")
    elseif(NOT _err MATCHES "${file} includes \"")
      message(SEND_ERROR "${name}: the message does not name ${file}:\n${_err}")
    endif()
  elseif(NOT _rc EQUAL 0)
    message(SEND_ERROR "${name}: ${file} with ${include} was stopped:\n${_err}")
  endif()
endfunction()

set(_editors "base;model;editors/core;editors;widgets")
set(_widgets "base;model;widgets")
run_case(editor_includes_shell editors/fonts/fontwindow.h
         "#include \"mainwindow/mainwindow.h\"" "${_editors}" stop)
run_case(widget_reaches_up_relatively widgets/icons.cpp
         "#include \"../mainwindow/mainwindow.h\"" "${_widgets}" stop)
run_case(widget_includes_editor_core widgets/icons.cpp
         "#include \"editors/core/room/roomeditor.h\"" "${_widgets}" stop)
run_case(editor_includes_its_core editors/room/roomwindow.cpp
         "#include \"editors/core/room/roomeditor.h\"" "${_editors}" pass)
run_case(editor_includes_sibling_relatively editors/fonts/fontwindow.cpp
         "#include \"../../widgets/dockedwindow.h\"" "${_editors}" pass)
run_case(generated_header_is_not_ours editors/fonts/fontwindow.cpp
         "#include \"fontwindow.moc\"" "${_editors}" pass)
