# The simulator guide's trace command for the model's libFTCSPI.so, run as printed
# from the source tree's top (its tool and FTCSPI paths taken as the
# build's): it must name files the tree has and leave a VCD.
# -DGUIDE= -DSOURCE= -DTOOL= -DMODEL= -DWORK= [-DEMULATOR=]
file(STRINGS ${GUIDE} lines REGEX "^VRX5120_TRACE=")
list(LENGTH lines found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "${GUIDE}: ${found} lines start with VRX5120_TRACE=")
endif()
if(NOT lines MATCHES
   "^VRX5120_TRACE=([^ ]+) vrx5120 --ftcspi build/native/ftdi/model-ftcspi/libFTCSPI.so (.+)$")
  message(FATAL_ERROR "${GUIDE}: not the model's trace command: ${lines}")
endif()
set(vcd ${CMAKE_MATCH_1})
separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_2}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{VRX5120_TRACE} ${WORK}/${vcd})
set(ENV{VRX5120_MODEL_STATE} ${WORK}/model-state)
execute_process(COMMAND ${EMULATOR} ${TOOL} -q --ftcspi ${MODEL} ${arguments}
  WORKING_DIRECTORY ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${lines}: exit status ${rc}\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/${vcd})
  message(FATAL_ERROR "${lines}: no ${vcd} written")
endif()
