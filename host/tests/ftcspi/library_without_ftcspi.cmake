# A copy of the VRX5120 library in a folder without an FTCSPI: the tool says
# that the FTCSPI it needs is missing (on Windows: a DLL it imports, not only
# "module not found" for a file that is there), and the three ways to give
# one. -DTOOL= -DLIBRARY= -DWORK= [-DEMULATOR=]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${LIBRARY} DESTINATION ${WORK})
get_filename_component(name ${LIBRARY} NAME)
unset(ENV{VRX5120_FTCSPI})
unset(ENV{LD_LIBRARY_PATH})
execute_process(COMMAND ${EMULATOR} ${TOOL} --library ${WORK}/${name}
                        read TXCFG
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "exit status ${rc}, not 3\n${out}\n${err}")
endif()
if(WIN32 AND NOT err MATCHES "cannot load [^\n]*; a DLL that it imports was not found \\(VRX5120.dll needs an FTCSPI.dll")
  message(FATAL_ERROR "the missing FTCSPI.dll is not named:\n${err}")
endif()
if(NOT WIN32 AND NOT err MATCHES "cannot load library: [^\n]*libFTCSPI.so")
  message(FATAL_ERROR "the missing libFTCSPI.so is not named:\n${err}")
endif()
if(NOT err MATCHES "; choose an FTCSPI library with --ftcspi PATH or VRX5120_FTCSPI=PATH, or the simulated chip with --sim\n")
  message(FATAL_ERROR "the ways to choose an FTCSPI are not named:\n${err}")
endif()
