# The project version on the library: libVRX5120.so.1 (SONAME) ->
# libVRX5120.so.1.0.0 on Linux; a version resource in VRX5120.dll (file and
# product version, description, product name, copyright: Explorer's Details
# tab; VersionResources.cmake says what every resource shares).
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/install/VRX5120.rc.in
                 ${PROJECT_BINARY_DIR}/VRX5120.rc @ONLY)
  target_sources(VRX5120 PRIVATE ${PROJECT_BINARY_DIR}/VRX5120.rc)
else()
  set_target_properties(VRX5120 PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endif()
