# scripts/emulated-adapter as the README runs it: the tool by its name lists
# the emulated adapters through the build's FTCSPI on libftdi1, a write
# reaches the emulated chip and reads back, and the command's exit status
# is the script's.
# -DSCRIPT=scripts/emulated-adapter -DBUILD=build/native
function(run expected_rc)
  execute_process(COMMAND ${SCRIPT} --build ${BUILD} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${ARGN}: exit status ${rc}, expected ${expected_rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(0 FT2232H,FT232H -- vrx5120 devices)
foreach(line "0 +Dual RS232-HS A +0x1100001" "1 +Single RS232-HS A +0x1200001"
             "2 +Dual RS232-HS B +0x1100002")
  if(NOT out MATCHES "\n${line}\n")
    message(FATAL_ERROR "devices lists no '${line}':\n${out}")
  endif()
endforeach()
if(NOT err MATCHES "FTCSPI library: [^\n]*/ftdi/libFTCSPI.so\n")
  message(FATAL_ERROR "devices used another FTCSPI:\n${err}")
endif()

# One command line: a set, then a read in the same run of the emulator.
run(0 FT2232D -- sh -c
  "vrx5120 -q set TXCFG b7=1 b5=1 b4_2=4 b1_0=3 && vrx5120 -q read TXCFG")
if(NOT out MATCHES "TXCFG +0xb3")
  message(FATAL_ERROR "the write did not read back:\n${out}")
endif()

run(3 FT4232H -- sh -c "exit 3")
run(2 FT9999 -- true)
