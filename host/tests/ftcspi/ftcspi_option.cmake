# --ftcspi PATH: the FTCSPI library loaded by path before the VRX5120
# library serves both the library and the tool, here the vendor-like one
# from a folder the loader would not search. -DTOOL= -DFTCSPI= -DWORK= [-DEMULATOR=] [-DFTCSPI_UNNAMED=]
execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI} devices --probe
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

# $VRX5120_FTCSPI when --ftcspi is not given; --ftcspi and --sim before it.
function(expect_ftcspi what pattern)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN} devices
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "FTCSPI library: ${pattern}")
    message(FATAL_ERROR "${what}: exit status ${rc}\n${out}\n${err}")
  endif()
endfunction()
set(ENV{VRX5120_FTCSPI} ${FTCSPI})
expect_ftcspi("VRX5120_FTCSPI" "[^\n]*vendor-like-ftcspi")
execute_process(COMMAND ${EMULATOR} ${TOOL} --help
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "Here: [^\n]*vendor-like-ftcspi[^\n]* from VRX5120_FTCSPI")
  message(FATAL_ERROR "--help does not name the FTCSPI used:\n${out}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} --sim devices
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "FTCSPI library: " OR err MATCHES "vendor-like")
  message(FATAL_ERROR "--sim before VRX5120_FTCSPI: exit status ${rc}\n${out}\n${err}")
endif()
set(ENV{VRX5120_FTCSPI} ${FTCSPI}/missing)
expect_ftcspi("--ftcspi before VRX5120_FTCSPI" "[^\n]*vendor-like-ftcspi" --ftcspi ${FTCSPI})
execute_process(COMMAND ${EMULATOR} ${TOOL} devices
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "cannot load[^\n]*\(the FTCSPI library from VRX5120_FTCSPI\)")
  message(FATAL_ERROR "a missing FTCSPI in VRX5120_FTCSPI: exit status ${rc}\n${err}")
endif()
unset(ENV{VRX5120_FTCSPI})

# An FTCSPI without the SONAME libFTCSPI.so: the simulated one is loaded
# beside it, but its control API steers no chip that this run talks to, so
# the run is refused the simulated chip's options and keeps no state.
if(FTCSPI_UNNAMED)
  file(REMOVE_RECURSE ${WORK})
  execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI_UNNAMED}
                          --state ${WORK}/state -q set TXCFG b7=1
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--state runs on the simulated chip, and --ftcspi chooses another FTCSPI"
     OR EXISTS ${WORK})
    message(FATAL_ERROR "--state beside an unnamed FTCSPI: ${rc}\n${err}")
  endif()
  execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI_UNNAMED}
                          -q set TXCFG b7=1
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "TXCFG: sent 0x01 0x80")
    message(FATAL_ERROR "set on an unnamed FTCSPI: ${rc}\n${out}\n${err}")
  endif()
endif()
