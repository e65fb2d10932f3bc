# What every version resource of the project's DLLs (VRX5120.dll, the
# simulated FTCSPI.dll) and of vrx5120.exe says beside its own names: the version, the company
# and the copyright, LICENSE's own line.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VRX5120_COPYRIGHT REGEX "^Copyright "
     LIMIT_COUNT 1)
set(VRX5120_COMPANY "the VRX5120 authors")
set(VRX5120_TOOL_DESCRIPTION "VRX5120 command-line tool")
if(WIN32)
  enable_language(RC)
  set(VRX5120_RC_VERSION_COMMAS
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
endif()
