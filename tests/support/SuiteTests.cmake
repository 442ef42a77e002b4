# One CTest test per GoogleTest suite of a test program: the suite's tests run
# in one process (--gtest_filter=<suite>.*). Starting a test program, with the
# window, GL and web libraries it loads, costs more than most of its tests;
# one process per test spent most of the suite's time starting programs.
# The suites are listed when CTest starts, as often as the program is newer
# than its list, so a new suite needs no new configure.
#
# kiv_add_suite_tests(<target> LABEL <label> [LAUNCHER <command>...] [PROPERTIES <name> <value>...]
#                     [EACH_CASE <suite>...])
# LAUNCHER runs each suite's process (e.g. under an X server of its own);
# PROPERTIES are given to every suite's test. Every test gets a time budget:
# the TIMEOUT among PROPERTIES, else KIV_SUITE_BUDGET, so a hang is stopped
# and named instead of holding the whole run for good. A suite named in
# EACH_CASE is a test per case (<suite>.<case>), each with the budget: one
# budget for many slow cases must cover their sum on the slowest machine.
set(KIV_LIST_SUITE_TESTS ${CMAKE_CURRENT_LIST_DIR}/ListSuiteTests.cmake)
# The longest suite of the programs without a budget of their own,
# ReplayFixture, took 400 s beside the other tests (3 at a time) on 8 cores
# loaded to 60 by other builds and plays; the next longest, 180 s.
set(KIV_SUITE_BUDGET 1800)

function(kiv_add_suite_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "LAUNCHER;PROPERTIES;EACH_CASE" ${ARGN})
  set(_properties ${ARG_PROPERTIES})
  if(NOT "TIMEOUT" IN_LIST _properties)
    list(APPEND _properties TIMEOUT ${KIV_SUITE_BUDGET})
  endif()
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(KIV_SUITE_TARGET [==[${target}]==])
set(KIV_SUITE_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(KIV_SUITE_LABEL [==[${ARG_LABEL}]==])
set(KIV_SUITE_LAUNCHER [==[${ARG_LAUNCHER}]==])
set(KIV_SUITE_PROPERTIES [==[${_properties}]==])
set(KIV_SUITE_EACH_CASE [==[${ARG_EACH_CASE}]==])
set(KIV_SUITE_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(KIV_SUITE_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${KIV_LIST_SUITE_TESTS}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
