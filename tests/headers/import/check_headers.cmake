# Lists what the library and the simulated FTCSPI export (objdump -p of the
# DLLs, nm -D of the Linux libraries) and runs check_headers.py on the three
# headers as shipped.
# Usage: cmake -DPYTHON=... -DCPP=... -DLISTER=objdump|nm path -DWINDOWS=ON|OFF
#              -DLIBRARY=... -DSIMULATOR=... -DDESCRIPTION=registers.json
#              -DSOURCE=source dir -DWORK=dir -P check_headers.cmake
cmake_minimum_required(VERSION 3.25)

function(list_exports file out)
  if(WINDOWS)
    execute_process(COMMAND ${LISTER} -p ${file}
      OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(.*)" table
           "${text}")
    string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" lines "${CMAKE_MATCH_1}")
    set(names "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${line}")
      string(APPEND names "${name}\n")
    endforeach()
  else()
    execute_process(COMMAND ${LISTER} -D --defined-only ${file}
      OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" lines "${text}")
    set(names "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[0-9a-f]+ T ([^@]+).*$" "\\1" name "${line}")
      string(APPEND names "${name}\n")
    endforeach()
  endif()
  file(WRITE ${out} "${names}")
endfunction()

file(MAKE_DIRECTORY ${WORK})
list_exports(${LIBRARY} ${WORK}/library-exports)
list_exports(${SIMULATOR} ${WORK}/simulator-exports)
set(windows_flag)
if(WINDOWS)
  set(windows_flag --windows)
endif()
execute_process(
  COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_headers.py --cpp ${CPP}
          --description ${DESCRIPTION} ${windows_flag}
          --library ${SOURCE}/api/VRX5120.h:${WORK}/library-exports
          --ftcspi ${SOURCE}/include/vrx5120/ftcspi.h:${WORK}/simulator-exports
          --simulator ${SOURCE}/sim/vrx5120_sim.h:${WORK}/simulator-exports
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the headers as an import wizard reads them: see above "
                      "(needs python3-pycparser: scripts/install-deps "
                      "python3-pycparser)")
endif()
