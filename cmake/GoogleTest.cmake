# GoogleTest for the test suite. Debian packages it built for the host only,
# so a cross build compiles Debian's GoogleTest sources (package googletest)
# with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(VRX5120_GOOGLETEST_SOURCE_DIR /usr/src/googletest
      CACHE PATH "GoogleTest sources built for cross builds")
  if(NOT EXISTS ${VRX5120_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in "
      "${VRX5120_GOOGLETEST_SOURCE_DIR}: install Debian's googletest package")
  endif()
  set(INSTALL_GTEST OFF)
  add_subdirectory(${VRX5120_GOOGLETEST_SOURCE_DIR}
    ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own code is not held to our warning rules.
  foreach(target gtest gtest_main gmock gmock_main)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
