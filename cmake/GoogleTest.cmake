# GoogleTest for the test suite; sets VRX5120_GOOGLETEST_FOUND. Debian
# packages it built for the host only, so a cross build compiles Debian's
# GoogleTest sources (package googletest) with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(VRX5120_GOOGLETEST_SOURCE_DIR /usr/src/googletest
      CACHE PATH "GoogleTest sources built for cross builds")
  if(EXISTS ${VRX5120_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    set(VRX5120_GOOGLETEST_FOUND TRUE)
    set(INSTALL_GTEST OFF)
    add_subdirectory(${VRX5120_GOOGLETEST_SOURCE_DIR}
      ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # Its own code is not held to our warning rules.
    foreach(target gtest gtest_main gmock gmock_main)
      set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    endforeach()
  else()
    set(VRX5120_GOOGLETEST_FOUND FALSE)
  endif()
  set(VRX5120_GOOGLETEST_PACKAGES googletest)
else()
  find_package(GTest QUIET)
  set(VRX5120_GOOGLETEST_FOUND ${GTest_FOUND})
  set(VRX5120_GOOGLETEST_PACKAGES "libgtest-dev libgmock-dev")
endif()
