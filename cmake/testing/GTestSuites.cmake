# vrx5120_discover_tests(TARGET [NO_PRETTY_VALUES] [DISCOVERY_TIMEOUT S]
#                        [PROPERTIES NAME VALUE...])
# A GoogleTest program's tests for ctest, listed when ctest runs (so that a
# cross build lists them under its emulator, after the build).
#
# By default one ctest test per case, as gtest_discover_tests makes them.
# With VRX5120_TESTS_PER_SUITE, one per test suite ("Suite.*"): the suite's
# cases run one after another in one process, each reported in its output
# (a failing one by name, with the suite's output shown). Under valgrind a
# process takes about a second to start before its first case; per suite
# that is paid 71 times instead of 559.
include(GoogleTest)

option(VRX5120_TESTS_PER_SUITE
  "One ctest test per GoogleTest suite instead of one per case" OFF)

function(vrx5120_discover_tests target)
  if(NOT VRX5120_TESTS_PER_SUITE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${ARGN})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_VALUES"
    "DISCOVERY_TIMEOUT" "PROPERTIES")
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT ${CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_TIMEOUT})
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 120)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT
"set(suites_program [==[$<TARGET_FILE:${target}>]==])
set(suites_emulator [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
set(suites_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(suites_properties [==[${arg_PROPERTIES}]==])
set(suites_timeout ${arg_DISCOVERY_TIMEOUT})
set(suites_file [==[${base}_suites.cmake]==])
include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gtest_suites_add.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${base}_suites_include.cmake)
endfunction()
