# The project version on the library: libVRX5120.so.1 (SONAME) ->
# libVRX5120.so.1.0.0 on Linux; a version resource in VRX5120.dll (file and
# product version, description, product name, copyright: Explorer's Details
# tab). The copyright is LICENSE's own line.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VRX5120_COPYRIGHT REGEX "^Copyright "
     LIMIT_COUNT 1)
set(VRX5120_COMPANY "the VRX5120 authors")
if(WIN32)
  enable_language(RC)
  set(VRX5120_RC_VERSION_COMMAS
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VRX5120.rc.in
                 ${PROJECT_BINARY_DIR}/VRX5120.rc @ONLY)
  target_sources(VRX5120 PRIVATE ${PROJECT_BINARY_DIR}/VRX5120.rc)
else()
  set_target_properties(VRX5120 PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endif()
