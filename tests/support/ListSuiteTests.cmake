# Read by CTest as it starts (see SuiteTests.cmake): lists the suites of
# KIV_SUITE_PROGRAM into KIV_SUITE_LIST when the program is newer than the
# list, and registers a test for each suite written there (for each case of a
# suite in KIV_SUITE_EACH_CASE), labelled KIV_SUITE_LABEL, run through
# KIV_SUITE_LAUNCHER, with KIV_SUITE_PROPERTIES.
#
# A program that cannot list its suites (it crashes, or hangs, before any test
# runs) is a failed test of its own, <target>_LIST_FAILED, with what the
# listing said: an error here would stop CTest, and with it every other test.
if(NOT EXISTS "${KIV_SUITE_PROGRAM}")
  add_test("${KIV_SUITE_TARGET}_NOT_BUILT" "${KIV_SUITE_TARGET}_NOT_BUILT")
  set_tests_properties("${KIV_SUITE_TARGET}_NOT_BUILT" PROPERTIES LABELS "${KIV_SUITE_LABEL}" TIMEOUT 60)
  return()
endif()
# The suites split into cases are written with the list: other ones list the
# program again.
set(_listed_each_case "")
if(EXISTS "${KIV_SUITE_LIST}")
  include("${KIV_SUITE_LIST}")
endif()
if(NOT EXISTS "${KIV_SUITE_LIST}" OR "${KIV_SUITE_PROGRAM}" IS_NEWER_THAN "${KIV_SUITE_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${KIV_SUITE_LIST}"
   OR NOT "${_listed_each_case}" STREQUAL "${KIV_SUITE_EACH_CASE}")
  execute_process(COMMAND "${KIV_SUITE_PROGRAM}" --gtest_list_tests
                  OUTPUT_VARIABLE _listed ERROR_VARIABLE _errors RESULT_VARIABLE _result TIMEOUT 60)
  set(_suites "")
  if(_result EQUAL 0)
    string(REPLACE "\n" ";" _lines "${_listed}")
    set(_each_case -1)
    foreach(_line IN LISTS _lines)
      # A suite's line is its name and a dot, then a comment for typed or
      # parameterised suites; its tests follow indented, each maybe with a
      # comment of its own.
      if(_line MATCHES "^([A-Za-z0-9_/]+)\\.( *#.*)?$")
        set(_suite "${CMAKE_MATCH_1}")
        list(FIND KIV_SUITE_EACH_CASE "${_suite}" _each_case)
        if(_each_case LESS 0)
          list(APPEND _suites "${_suite}")
        endif()
      elseif(_each_case GREATER -1 AND _line MATCHES "^  ([A-Za-z0-9_/]+)( *#.*)?$")
        list(APPEND _suites "${_suite}.${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  if(NOT _suites)
    # Not written to KIV_SUITE_LIST: the next CTest lists the program again.
    file(REMOVE "${KIV_SUITE_LIST}")
    set(_failed "${KIV_SUITE_LIST}.failed")
    file(WRITE "${_failed}" "message(FATAL_ERROR [=======[${KIV_SUITE_PROGRAM} --gtest_list_tests "
                            "listed no suite (${_result}):\n${_listed}${_errors}]=======])\n")
    add_test("${KIV_SUITE_TARGET}_LIST_FAILED" "${KIV_SUITE_CMAKE}" -P "${_failed}")
    set_tests_properties("${KIV_SUITE_TARGET}_LIST_FAILED" PROPERTIES LABELS "${KIV_SUITE_LABEL}" TIMEOUT 60)
    return()
  endif()
  file(WRITE "${KIV_SUITE_LIST}" "set(_suites [==[${_suites}]==])\n"
                                 "set(_listed_each_case [==[${KIV_SUITE_EACH_CASE}]==])\n")
endif()
include("${KIV_SUITE_LIST}")
# A suite's test runs its cases; a case's test (a name with a dot) the case alone.
foreach(_suite IN LISTS _suites)
  set(_filter "${_suite}.*")
  if(_suite MATCHES "\\.")
    set(_filter "${_suite}")
  endif()
  add_test("${_suite}" ${KIV_SUITE_LAUNCHER} "${KIV_SUITE_PROGRAM}" "--gtest_filter=${_filter}")
  set_tests_properties("${_suite}" PROPERTIES LABELS "${KIV_SUITE_LABEL}" ${KIV_SUITE_PROPERTIES})
endforeach()
