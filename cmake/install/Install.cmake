# Install rules (layout: InstallLayout.cmake): the library with its CMake
# package and pkg-config file, FTCSPI's header, the tool, the simulated chip,
# the README and the examples.
include(CMakePackageConfigHelpers)

install(TARGETS VRX5120 EXPORT VRX5120Targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES api/VRX5120.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/vrx5120/ftcspi.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vrx5120)

# find_package(VRX5120) gives VRX5120::VRX5120.
install(EXPORT VRX5120Targets NAMESPACE VRX5120::
  DESTINATION ${VRX5120_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/install/VRX5120Config.cmake.in
  ${PROJECT_BINARY_DIR}/VRX5120Config.cmake
  INSTALL_DESTINATION ${VRX5120_INSTALL_CMAKEDIR}
  PATH_VARS VRX5120_INSTALL_SIMULATORDIR VRX5120_INSTALL_LINKONLYDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VRX5120ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VRX5120Config.cmake
              ${PROJECT_BINARY_DIR}/VRX5120ConfigVersion.cmake
  DESTINATION ${VRX5120_INSTALL_CMAKEDIR})

# pkg-config: paths relative to the .pc file, so that --prefix at install
# time holds.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(VRX5120_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH up /root/${pc_dir} /root)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(VRX5120_PC_PREFIX "\${pcfiledir}/${up}")
endif()
# The folders of the FTCSPIs installed: the simulator's, and on Linux, as in
# the CMake package, the link-only FTCSPI's for the link check (the ZIP has
# no link-only folder, so its .pc names none).
cmake_path(SET pc_simulatordir NORMALIZE "${VRX5120_INSTALL_SIMULATORDIR}")
set(VRX5120_PC_FTCSPI_DIRS "simulatordir=\${prefix}/${pc_simulatordir}\n")
set(VRX5120_PC_LINK_FTCSPI "")
if(NOT WIN32)
  cmake_path(SET pc_linkonlydir NORMALIZE "${VRX5120_INSTALL_LINKONLYDIR}")
  string(APPEND VRX5120_PC_FTCSPI_DIRS
         "linkonlydir=\${prefix}/${pc_linkonlydir}\n")
  set(VRX5120_PC_LINK_FTCSPI "-Wl,-rpath-link,\${linkonlydir}")
endif()
configure_file(cmake/install/vrx5120.pc.in ${PROJECT_BINARY_DIR}/vrx5120.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vrx5120.pc DESTINATION ${pc_dir})
# For programs that call FTCSPI themselves: the FTCSPI on libftdi1 linked,
# and run paths to it and to the library, so that they start as linked.
if(TARGET FTCSPI_ftdi)
  configure_file(cmake/install/vrx5120-ftdi.pc.in ${PROJECT_BINARY_DIR}/vrx5120-ftdi.pc
    @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vrx5120-ftdi.pc DESTINATION ${pc_dir})
endif()

vrx5120_install_ftcspi(FTCSPI simulator FILES sim/vrx5120_sim.h sim/README.txt)
if(NOT WIN32)
  vrx5120_install_ftcspi(ftcspi_link_stub link-only)
endif()

# The front-end core of the tool and the Python package, beside the library
# (lib/ on Linux, where the tool's search path reaches it; bin/ on Windows):
# no header, no import library, no link for linking: its ABI is private.
if(TARGET vrx5120_core)
  install(TARGETS vrx5120_core
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} EXCLUDE_FROM_ALL)
endif()

if(TARGET vrx5120)
  install(TARGETS vrx5120 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT WIN32)
    # The tool loads libVRX5120.so by name, and is linked to
    # libVRX5120-core.so.1: both from the installed library folder.
    file(RELATIVE_PATH bin_to_lib /root/${CMAKE_INSTALL_BINDIR}
         /root/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(vrx5120 PROPERTIES
      INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  endif()
endif()

# The ZIP has a README.txt and the LabVIEW guide of its own (package/), not
# the repository's README and developer documents.
if(NOT WIN32)
  install(FILES README.md DESTINATION ${VRX5120_INSTALL_DOCDIR})
endif()
# What the guides' first steps use: the tool's example configuration and
# table, and the C examples.
install(FILES host/examples/demo-config.json host/examples/demo-table.csv
              examples/read_back.c examples/open_adapter.c
  DESTINATION ${VRX5120_INSTALL_DOCDIR}/examples)
# The README links to the guides and developer documents in docs/ by
# relative path.
if(NOT WIN32)
  install(DIRECTORY docs DESTINATION ${VRX5120_INSTALL_DOCDIR})
endif()
