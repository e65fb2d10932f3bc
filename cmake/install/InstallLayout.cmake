# Where `cmake --install` (and the packages) put things.
#
#   Linux                                   Windows (ZIP)
#   lib/libVRX5120.so.1 (+ links)            bin/VRX5120.dll
#   lib/libVRX5120-core.so.1 (+ link)        bin/VRX5120-core.dll
#   include/VRX5120.h                        include/VRX5120.h
#   include/vrx5120/ftcspi.h                 include/vrx5120/ftcspi.h
#   lib/cmake/VRX5120/, lib/pkgconfig/       lib/libVRX5120.dll.a, ...
#     (vrx5120.pc, vrx5120-ftdi.pc)
#   bin/vrx5120                              bin/vrx5120.exe
#   lib/vrx5120/simulator/libFTCSPI.so       simulator/FTCSPI.dll
#   lib/vrx5120/ftdi/libFTCSPI.so
#   lib/vrx5120/link-only/libFTCSPI.so
#   share/doc/VRX5120/README.md (.html)      README.txt (package/)
#   share/doc/VRX5120/docs/ (guides, .html)  docs/labview.html (.txt)
#   share/doc/VRX5120/LICENSE                LICENSE.txt
#   share/doc/VRX5120/THIRD-PARTY-NOTICES.txt  THIRD-PARTY-NOTICES.txt
#   share/doc/VRX5120/VRX5120-errors.txt     VRX5120-errors.txt
#   share/doc/VRX5120/examples/              examples/
#   (Windows: every text file with CR LF line ends)
#
# Every FTCSPI this project builds gets a folder of its own
# (vrx5120_install_ftcspi): never the library folder, where it would be taken
# for the vendor's libFTCSPI.so. libVRX5120.so looks for its FTCSPI beside
# itself, then in lib/vrx5120/ftdi; a program picks another one with
# LD_LIBRARY_PATH.
include(GNUInstallDirs)

if(WIN32)
  set(VRX5120_INSTALL_FTCSPI_BASE .)
  set(VRX5120_INSTALL_DOCDIR .)
else()
  # Files of this project that are no library for other programs.
  set(VRX5120_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vrx5120)
  set(VRX5120_INSTALL_FTCSPI_BASE ${VRX5120_INSTALL_PRIVATE_LIBDIR})
  set(VRX5120_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()
set(VRX5120_INSTALL_SIMULATORDIR ${VRX5120_INSTALL_FTCSPI_BASE}/simulator)
# Linux: the FTCSPI on libftdi1, when built.
set(VRX5120_INSTALL_FTDIDIR ${VRX5120_INSTALL_FTCSPI_BASE}/ftdi)
# Linux: the link-only libFTCSPI.so that programs are linked against.
set(VRX5120_INSTALL_LINKONLYDIR ${VRX5120_INSTALL_FTCSPI_BASE}/link-only)
set(VRX5120_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VRX5120)

# vrx5120_install_ftcspi(<target> <folder> [FILES <file>...])
# Installs an FTCSPI library built here into <folder> of its own (under
# lib/vrx5120/ on Linux, at the top on Windows), with the given files.
function(vrx5120_install_ftcspi target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FILES")
  set(dir ${VRX5120_INSTALL_FTCSPI_BASE}/${folder})
  install(TARGETS ${target}
    RUNTIME DESTINATION ${dir}
    LIBRARY DESTINATION ${dir}
    ARCHIVE DESTINATION ${dir} EXCLUDE_FROM_ALL)
  if(arg_FILES)
    install(FILES ${arg_FILES} DESTINATION ${dir})
  endif()
endfunction()
