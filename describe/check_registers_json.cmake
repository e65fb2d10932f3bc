# Runs the registers.json generator and reads back what any reader relies
# on: fourteen exports, 26 read-back registers, nine write_reg steps.
# Usage: cmake -DGENERATOR=... -DOUTPUT=... -P check_registers_json.cmake
execute_process(COMMAND ${GENERATOR} ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${OUTPUT} text)
string(JSON exports LENGTH "${text}" exports)
string(JSON read_back LENGTH "${text}" read_back)
string(JSON steps LENGTH "${text}" write_reg steps)
if(NOT exports EQUAL 14 OR NOT read_back EQUAL 26 OR NOT steps EQUAL 9)
  message(FATAL_ERROR "registers.json: ${exports} exports, ${read_back} "
                      "read-back registers, ${steps} write_reg steps")
endif()
