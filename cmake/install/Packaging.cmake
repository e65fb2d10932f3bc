# Packages of the install tree (cpack): a ZIP for Windows (made from the
# Release build, preset win32-release), a tarball for Linux. Layout:
# InstallLayout.cmake.
# The licence, the third-party notices, LabVIEW's error file, and the ZIP's
# own README.txt and LabVIEW guide.
add_subdirectory(package)
set(CPACK_PACKAGE_VENDOR "the VRX5120 authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debug sections stay in the build tree.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
