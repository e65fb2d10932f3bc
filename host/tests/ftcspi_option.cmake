# --ftcspi PATH: the FTCSPI library loaded by path before the VRX5120
# library serves both the library and the tool, here the vendor-like one
# from a folder the loader would not search. -DTOOL= -DFTCSPI= [-DEMULATOR=]
execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI} devices
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${out}\n${err}")
endif()
if(NOT err MATCHES "FTCSPI library: [^\n]*vendor-like-ftcspi")
  message(FATAL_ERROR "not the FTCSPI given:\n${err}")
endif()
if(NOT out MATCHES "0 +VRX5120 Sim A +0x101 +yes\n")
  message(FATAL_ERROR "unexpected listing:\n${out}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI}/missing devices
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "cannot load")
  message(FATAL_ERROR "a missing FTCSPI: exit status ${rc}\n${err}")
endif()
