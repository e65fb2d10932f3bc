# A copy of VRX5120.dll in a folder without FTCSPI.dll: the tool says that
# a DLL it imports is missing, not only "module not found" for a file that is
# there. -DTOOL= -DLIBRARY= -DWORK= [-DEMULATOR=]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${LIBRARY} DESTINATION ${WORK})
get_filename_component(name ${LIBRARY} NAME)
execute_process(COMMAND ${EMULATOR} ${TOOL} --library ${WORK}/${name}
                        --state ${WORK}/state read TXCFG
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "exit status ${rc}, not 3\n${out}\n${err}")
endif()
if(NOT err MATCHES "cannot load [^\n]*; a DLL that it imports was not found \\(VRX5120.dll needs an FTCSPI.dll")
  message(FATAL_ERROR "the missing FTCSPI.dll is not named:\n${err}")
endif()
