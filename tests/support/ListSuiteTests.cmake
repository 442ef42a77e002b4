# Read by CTest as it starts (see SuiteTests.cmake): lists the suites of
# KIV_SUITE_PROGRAM into KIV_SUITE_LIST when the program is newer than the
# list, and registers the tests written there, labelled KIV_SUITE_LABEL.
if(NOT EXISTS "${KIV_SUITE_PROGRAM}")
  add_test("${KIV_SUITE_TARGET}_NOT_BUILT" "${KIV_SUITE_TARGET}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${KIV_SUITE_LIST}" OR "${KIV_SUITE_PROGRAM}" IS_NEWER_THAN "${KIV_SUITE_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${KIV_SUITE_LIST}")
  execute_process(COMMAND "${KIV_SUITE_PROGRAM}" --gtest_list_tests
                  OUTPUT_VARIABLE _listed ERROR_VARIABLE _errors RESULT_VARIABLE _result TIMEOUT 60)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${KIV_SUITE_PROGRAM} --gtest_list_tests failed (${_result}):\n${_listed}${_errors}")
  endif()
  set(_tests "")
  string(REPLACE "\n" ";" _lines "${_listed}")
  foreach(_line IN LISTS _lines)
    # A suite's line is its name and a dot, then a comment for typed or
    # parameterised suites; its tests follow indented.
    if(_line MATCHES "^([A-Za-z0-9_/]+)\\.( *#.*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      string(APPEND _tests "add_test([==[${_suite}]==] [==[${KIV_SUITE_PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                           "set_tests_properties([==[${_suite}]==] PROPERTIES LABELS [==[${KIV_SUITE_LABEL}]==])\n")
    endif()
  endforeach()
  if(_tests STREQUAL "")
    message(FATAL_ERROR "${KIV_SUITE_PROGRAM} lists no suite:\n${_listed}")
  endif()
  file(WRITE "${KIV_SUITE_LIST}" "${_tests}")
endif()
include("${KIV_SUITE_LIST}")
