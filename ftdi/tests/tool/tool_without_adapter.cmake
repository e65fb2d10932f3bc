# The tool with --ftcspi on libftdi1's libFTCSPI.so, on a machine without
# an adapter: `devices` and a command that needs the chip both say that no
# adapter was found (exit status 6), naming the FTCSPI they used.
# -DTOOL=vrx5120 -DFTCSPI=libFTCSPI.so [-DEMULATOR=...]
foreach(command "devices" "read;--all")
  execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI} ${command}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 6)
    message(FATAL_ERROR "${command}: exit status ${rc}, expected 6\n${err}")
  endif()
  if(NOT err MATCHES "no FTCSPI adapter found: plug the board's adapter in")
    message(FATAL_ERROR "${command}: no clear message:\n${err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "${command}: unexpected output:\n${out}")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${TOOL} --ftcspi ${FTCSPI} devices
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT err MATCHES "FTCSPI library: [^\n]*ftdi/libFTCSPI.so")
  message(FATAL_ERROR "devices does not name the FTCSPI it used:\n${err}")
endif()
