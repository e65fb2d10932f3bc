# Fails unless the library exports exactly the fourteen functions and takes
# both FTCSPI calls from libFTCSPI.so at load time.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Exports.cmake)
vrx5120_read_exports(${EXPORT_LIST} expected)
list(SORT expected)
execute_process(COMMAND nm -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(^|\n)[^ \n]+ [TtDdBbRrWw]" lines "${defined}")
set(names)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(REGEX REPLACE " .*" "" n "${line}")
  list(APPEND names ${n})
endforeach()
list(SORT names)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
execute_process(COMMAND nm -D --undefined-only ${LIBRARY}
  OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
foreach(call ftcspi_write ftcspi_read)
  if(NOT undefined MATCHES "U ${call}\n")
    message(FATAL_ERROR "${call} is not imported:\n${undefined}")
  endif()
endforeach()
execute_process(COMMAND readelf -d ${LIBRARY}
  OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
if(NOT dynamic MATCHES "NEEDED[^\n]*libFTCSPI.so" OR NOT dynamic MATCHES "BIND_NOW|FLAGS[^\n]*NOW")
  message(FATAL_ERROR "libFTCSPI.so not needed or not bound at load:\n${dynamic}")
endif()
# It looks for libFTCSPI.so in its own folder, then in the folder of the
# installed FTCSPI on libftdi1 (RUNPATH, as the build set it), nowhere else;
# an empty entry would mean the current directory.
string(REGEX MATCH "RUNPATH[^\n]*\\[([^]\n]*)\\]" runpath "${dynamic}")
if(NOT CMAKE_MATCH_1 STREQUAL RUNPATH OR NOT RUNPATH MATCHES "^\\$ORIGIN(:|$)"
   OR RUNPATH MATCHES "::|:$" OR dynamic MATCHES "[^R]RPATH")
  message(FATAL_ERROR "search path is not exactly ${RUNPATH}:\n${dynamic}")
endif()
