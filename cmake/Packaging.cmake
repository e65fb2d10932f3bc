# Install layout and packages (cmake --install, cpack).
#   Windows (ZIP):  bin/VRX5120.dll  include/VRX5120.h  README.md
#                   lib/libVRX5120.dll.a (import library for MinGW hosts)
#                   simulator/FTCSPI.dll ...
#   Linux (TGZ):    lib/libVRX5120.so  include/VRX5120.h  share/doc/...
#                   lib/vrx5120-simulator/libFTCSPI.so ...
# The simulated FTCSPI goes to a folder of its own so that it is never
# shipped by mistake in place of the vendor's library.
include(GNUInstallDirs)

install(TARGETS VRX5120
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES api/VRX5120.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(WIN32)
  set(VRX5120_SIMULATOR_DIR simulator)
  set(VRX5120_README_DIR .)
else()
  set(VRX5120_SIMULATOR_DIR ${CMAKE_INSTALL_LIBDIR}/vrx5120-simulator)
  set(VRX5120_README_DIR ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS FTCSPI
  RUNTIME DESTINATION ${VRX5120_SIMULATOR_DIR}
  LIBRARY DESTINATION ${VRX5120_SIMULATOR_DIR}
  ARCHIVE DESTINATION ${VRX5120_SIMULATOR_DIR} EXCLUDE_FROM_ALL)
install(FILES sim/vrx5120_sim.h sim/README.txt
  DESTINATION ${VRX5120_SIMULATOR_DIR})
install(FILES README.md DESTINATION ${VRX5120_README_DIR})

set(CPACK_PACKAGE_VENDOR "VRX5120 project")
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
