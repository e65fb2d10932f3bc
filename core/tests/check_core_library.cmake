# Fails unless the core library exports exactly its four C entry points
# (nothing of its C++ inside), has its SONAME (Linux), and imports no
# runtime DLL of MinGW (Windows, linked -static as every binary of the ZIP).
# Usage: cmake -DTOOL=nm|objdump -DLIBRARY=... [-DSONAME=libVRX5120-core.so.1]
#        -DWINDOWS=ON|OFF -P check_core_library.cmake
cmake_minimum_required(VERSION 3.25)
set(expected vrx5120_core_abi vrx5120_core_call vrx5120_core_free
    vrx5120_core_version)
set(failures)
if(WINDOWS)
  execute_process(COMMAND ${TOOL} -p ${LIBRARY} OUTPUT_VARIABLE headers
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table
         "${headers}")
  string(REGEX MATCHALL "\\[ *[0-9]+] [A-Za-z_0-9@]+" names "${table}")
  list(TRANSFORM names REPLACE "^\\[ *[0-9]+] " "")
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  list(TRANSFORM imports REPLACE "^DLL Name: " "")
  list(TRANSFORM imports TOLOWER)
  foreach(dll IN LISTS imports)
    if(NOT dll MATCHES "^(kernel32|msvcrt|ntdll|user32|advapi32|ucrtbase)\\.dll$")
      list(APPEND failures "imports ${dll}")
    endif()
  endforeach()
else()
  execute_process(COMMAND ${TOOL} -D --defined-only ${LIBRARY}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" lines "${symbols}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-f]+ ([A-Za-z]) (.*)$" "\\1;\\2" parts "${line}")
    list(GET parts 0 kind)
    list(GET parts 1 name)
    # Weak and unique symbols of the C++ library are its, not ours.
    if(NOT kind MATCHES "^[wWuVv]$")
      list(APPEND names ${name})
    endif()
  endforeach()
  execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "Library soname: \\[${SONAME}\\]")
    list(APPEND failures "no SONAME ${SONAME}")
  endif()
endif()
list(SORT names)
if(NOT names STREQUAL expected)
  string(REPLACE ";" ", " got "${names}")
  list(APPEND failures "exports ${got}, not exactly the four entry points")
endif()
if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "${LIBRARY}:\n  ${failures}")
endif()
