# The Python package's tests as one CTest test: scripts/test-python installs
# the package offline into fresh virtual environments (bare, then with the
# system's pytest), runs its tests there on this build's library and the
# simulated chip, then a user's own test file against this build installed.
# Asked for with VRX5120_TEST_PYTHON (the native preset); it needs Debian's
# python3, python3-venv and python3-pytest, and a build that runs what it
# builds.
option(VRX5120_TEST_PYTHON
       "Run the Python package's tests in ctest (python3-venv, python3-pytest)"
       OFF)
if(VRX5120_TEST_PYTHON AND VRX5120_BUILD_TESTS_ENABLED)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "VRX5120_TEST_PYTHON: the Python package loads the "
            "library of a native build only")
  endif()
  # The interpreter scripts/test-python uses, with the modules it needs.
  execute_process(
    COMMAND /usr/bin/python3 -c "import ensurepip, venv, pytest"
    RESULT_VARIABLE python_missing OUTPUT_QUIET ERROR_QUIET)
  if(python_missing)
    message(FATAL_ERROR "VRX5120_TEST_PYTHON: /usr/bin/python3 with venv and "
            "pytest not found. Install the Debian packages python3 "
            "python3-venv python3-pytest, or configure with "
            "-DVRX5120_TEST_PYTHON=OFF.")
  endif()
  add_test(NAME python_package
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-python ${PROJECT_BINARY_DIR})
  # It installs this build tree: everything must be built first, which
  # ctest's run after the build already is.
  set_tests_properties(python_package PROPERTIES TIMEOUT 600 LABELS python)
endif()
