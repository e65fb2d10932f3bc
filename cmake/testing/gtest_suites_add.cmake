# Read by ctest (see GTestSuites.cmake): lists the program's suites, once
# per build of it, and adds one test per suite. Takes suites_program,
# suites_emulator, suites_directory, suites_properties, suites_timeout and
# suites_file.
if(NOT EXISTS "${suites_program}")
  get_filename_component(suites_name "${suites_program}" NAME)
  add_test("${suites_name}_NOT_BUILT" "${suites_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${suites_file}" OR
   "${suites_program}" IS_NEWER_THAN "${suites_file}" OR
   "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${suites_file}" OR
   "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${suites_file}")
  execute_process(
    COMMAND ${suites_emulator} "${suites_program}" --gtest_list_tests
    WORKING_DIRECTORY "${suites_directory}"
    TIMEOUT ${suites_timeout}
    OUTPUT_VARIABLE suites_listing
    ERROR_VARIABLE suites_errors
    RESULT_VARIABLE suites_result)
  if(NOT suites_result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${suites_program} failed "
      "(${suites_result}):\n${suites_listing}\n${suites_errors}")
  endif()
  # A suite's line is its name and a dot, then (typed suites) a comment;
  # its cases follow, indented.
  string(REPLACE "\r" "" suites_listing "${suites_listing}")
  string(REPLACE ";" "\\;" suites_listing "${suites_listing}")
  string(REPLACE "\n" ";" suites_lines "${suites_listing}")
  # Every word of the emulator and of the properties quoted as it is.
  set(suites_runner "")
  foreach(word IN LISTS suites_emulator)
    string(APPEND suites_runner "[==[${word}]==] ")
  endforeach()
  set(suites_set "")
  foreach(word IN LISTS suites_properties)
    string(APPEND suites_set " [==[${word}]==]")
  endforeach()
  set(suites_script "")
  set(suites_count 0)
  foreach(line IN LISTS suites_lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND suites_script
        "add_test([==[${suite}.*]==] ${suites_runner}[==[${suites_program}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${suites_directory}]==]${suites_set})\n")
      math(EXPR suites_count "${suites_count} + 1")
    endif()
  endforeach()
  if(suites_count EQUAL 0)
    message(FATAL_ERROR "${suites_program} lists no test suite:\n${suites_listing}")
  endif()
  file(WRITE "${suites_file}" "${suites_script}")
endif()
include("${suites_file}")
