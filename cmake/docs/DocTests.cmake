# The commands of the guides run as printed, one test per guide
# (tests/docs/doc_blocks.py): each shell, console and Python block in a
# scratch folder on this build's tool, library and simulated chip, its
# output checked where the guide shows it, unless marked as not run; and the
# runner's own test on a fixture guide. Asked for with VRX5120_TEST_DOCS
# (the native preset); it needs a native build and Debian's python3 with
# mypy.
option(VRX5120_TEST_DOCS
       "Run the commands of the guides in ctest (python3, mypy)" OFF)
if(VRX5120_TEST_DOCS AND VRX5120_BUILD_TESTS_ENABLED)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "VRX5120_TEST_DOCS: the guides run on a native build")
  endif()
  execute_process(COMMAND /usr/bin/python3 -c "import mypy"
                  RESULT_VARIABLE mypy_missing OUTPUT_QUIET ERROR_QUIET)
  if(mypy_missing)
    message(FATAL_ERROR "VRX5120_TEST_DOCS: /usr/bin/python3 with mypy not "
            "found. Install the Debian package mypy, or configure with "
            "-DVRX5120_TEST_DOCS=OFF.")
  endif()
  set(runner ${PROJECT_SOURCE_DIR}/tests/docs/doc_blocks.py)
  # The guides, and the READMEs of the source tree's folders (the Python
  # package's, the USB emulator's, ...).
  file(GLOB guides CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/*/README.md
       ${PROJECT_SOURCE_DIR}/*/*/README.md)
  list(FILTER guides EXCLUDE REGEX "^build")
  foreach(guide README.md ${guides})
    string(REGEX REPLACE "^docs/|\\.md$" "" name ${guide})
    string(REPLACE "/" "_" name ${name})
    add_test(NAME guide_commands_${name}
      COMMAND /usr/bin/python3 ${runner} --source ${PROJECT_SOURCE_DIR}
              --build ${PROJECT_BINARY_DIR} ${guide}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(guide_commands_${name} PROPERTIES LABELS docs)
  endforeach()
  add_test(NAME guide_runner_finds_broken_commands
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/docs/doc_blocks_test.py
            --build ${PROJECT_BINARY_DIR})
  set_tests_properties(guide_runner_finds_broken_commands PROPERTIES LABELS docs)
endif()
