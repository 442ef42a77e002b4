# The tools some test groups run with besides the build's own: an X server of
# their own (Xvfb, xdpyinfo), clang for the fuzz targets. A machine without one
# of them leaves its group out: the configure says so, and test.sh names the
# group at the end of its run (from tests-not-run.txt in the build folder).
# Under CI=true, where the CI script installs every tool, a missing one is a
# failed configure that names it: a group left out there would pass unseen.
include_guard(GLOBAL)
file(REMOVE ${CMAKE_BINARY_DIR}/tests-not-run.txt)

# kiv_find_test_tools(<variable> <group> <tool>...): <variable> is true when
# every tool is on the PATH, where the scripts that run the group look for it.
function(kiv_find_test_tools result group)
  set(_missing "")
  foreach(_tool ${ARGN})
    string(MAKE_C_IDENTIFIER "KIV_TOOL_${_tool}" _var)
    # A tool taken away since the last configure is looked for again.
    if(${_var} AND NOT EXISTS "${${_var}}")
      unset(${_var} CACHE)
    endif()
    find_program(${_var} ${_tool} NO_CMAKE_SYSTEM_PATH)
    if(NOT ${_var})
      list(APPEND _missing ${_tool})
    endif()
  endforeach()
  if(NOT _missing)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  list(JOIN _missing " or " _missing)
  if("$ENV{CI}" STREQUAL "true")
    message(SEND_ERROR "CI=true, but ${group} cannot run here: no ${_missing} on the PATH")
  else()
    message(STATUS "${group} not run: no ${_missing} on the PATH")
    file(APPEND ${CMAKE_BINARY_DIR}/tests-not-run.txt "${group}: no ${_missing} on the PATH\n")
  endif()
  set(${result} FALSE PARENT_SCOPE)
endfunction()
