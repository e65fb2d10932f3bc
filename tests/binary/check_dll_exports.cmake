# Reads the PE headers of VRX5120.dll and the simulated FTCSPI.dll (objdump
# -p) and fails unless:
#  - VRX5120.dll is a PE32 i386 DLL exporting exactly the fourteen plain
#    names, nothing more (no ordinal-only entries either);
#  - it imports FTCSPI.dll at ordinals 12 and 13 only, no names, bound at load
#    (no delay imports), and nothing but FTCSPI.dll and Windows system DLLs
#    (no MinGW runtime DLL);
#  - the simulated FTCSPI.dll offers SPI_Write at ordinal 12 and SPI_Read at
#    13, and names besides only FTCSPI's device functions (undecorated),
#    VRX5120_GetDeviceBusPath and its control API.
# Usage: cmake -DOBJDUMP=... -DLIBRARY=VRX5120.dll -DSIMULATOR=FTCSPI.dll
#        -DEXPORT_LIST=api/export_list.h -P
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Exports.cmake)
vrx5120_read_exports(${EXPORT_LIST} expected_exports)
list(LENGTH expected_exports expected_count)
list(SORT expected_exports)
set(expected_simulator_names SPI_Close SPI_GetClock SPI_GetDeviceNameLocID
    SPI_GetErrorCodeString SPI_GetHiSpeedDeviceClock
    SPI_GetHiSpeedDeviceNameLocIDChannel SPI_GetHiSpeedDeviceType
    SPI_GetNumDevices SPI_GetNumHiSpeedDevices SPI_InitDevice SPI_Open
    SPI_OpenEx SPI_OpenHiSpeedDevice SPI_Read
    SPI_TurnOffDivideByFiveClockingHiSpeedDevice
    SPI_TurnOnDivideByFiveClockingHiSpeedDevice SPI_Write
    VRX5120_GetDeviceBusPath vrxsim_adapter_count vrxsim_call_count vrxsim_deviation_count
    vrxsim_device_call_count vrxsim_fail_call vrxsim_get_adapter_registers
    vrxsim_get_call vrxsim_get_device_call vrxsim_get_registers vrxsim_halt
    vrxsim_last_deviation vrxsim_now_ns vrxsim_open_count vrxsim_private_handle
    vrxsim_reset
    vrxsim_set_adapter_registers vrxsim_set_adapters vrxsim_set_registers
    vrxsim_strict_handles)
# Windows' own DLLs, lower case; api-ms-win-* API sets are allowed as well.
set(system_dlls kernel32.dll msvcrt.dll winmm.dll ntdll.dll user32.dll
    advapi32.dll ucrtbase.dll)

set(failures)
# Lists in the text read as "a, b, c".
macro(fail text)
  string(REPLACE ";" ", " _text "${text}")
  list(APPEND failures "${_text}")
endmacro()

function(read_headers file out)
  execute_process(COMMAND ${OBJDUMP} -p ${file}
    OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  # Keep list separators out of the text, one list item per line.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Export names and the ordinals they name; the count of all exports.
function(read_exports lines names_out ordinals_out count_out)
  set(names)
  set(ordinals)
  set(count 0)
  set(base 0)
  set(section "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Export Address Table -- Ordinal Base ([0-9]+)")
      set(base ${CMAKE_MATCH_1})
      set(section addresses)
    elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(section names)
    elseif(line STREQUAL "")
      set(section "")
    elseif(section STREQUAL "addresses" AND line MATCHES "^\t\\[ *[0-9]+\\]")
      math(EXPR count "${count} + 1")
    elseif(section STREQUAL "names" AND
           line MATCHES "^\t\\[ *([0-9]+)\\] (.+)$")
      math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
      list(APPEND names "${CMAKE_MATCH_2}")
      list(APPEND ordinals ${ordinal})
    endif()
  endforeach()
  set(${names_out} "${names}" PARENT_SCOPE)
  set(${ordinals_out} "${ordinals}" PARENT_SCOPE)
  set(${count_out} ${count} PARENT_SCOPE)
endfunction()

# Imported DLLs (as named) and FTCSPI.dll's entries as "ordinal N"/"name X".
function(read_imports lines dlls_out ftcspi_out)
  set(dlls)
  set(ftcspi)
  set(current "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\tDLL Name: (.+)$")
      set(current "${CMAKE_MATCH_1}")
      list(APPEND dlls "${current}")
    elseif(line STREQUAL "")
      set(current "")
    elseif(current MATCHES "^[Ff][Tt][Cc][Ss][Pp][Ii]\\.[Dd][Ll][Ll]$" AND
           line MATCHES "^\t([0-9a-f]+)\t +([0-9]+) +(.*)$")
      set(entry "${CMAKE_MATCH_1}")  # high bit set: import by ordinal
      set(ordinal "${CMAKE_MATCH_2}")
      set(name "${CMAKE_MATCH_3}")
      if(entry MATCHES "^8[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$" AND name STREQUAL "<none>")
        list(APPEND ftcspi "ordinal ${ordinal}")
      else()
        list(APPEND ftcspi "name ${name}")
      endif()
    endif()
  endforeach()
  set(${dlls_out} "${dlls}" PARENT_SCOPE)
  set(${ftcspi_out} "${ftcspi}" PARENT_SCOPE)
endfunction()

# ---- VRX5120.dll -----------------------------------------------------------
read_headers(${LIBRARY} lines)
string(REPLACE ";" "\n" text "${lines}")
if(NOT text MATCHES "file format pei-i386" OR
   NOT text MATCHES "\nMagic\t+010b\t\\(PE32\\)")
  fail("not a PE32 i386 image")
endif()
if(NOT text MATCHES "\n\tDLL\n")
  fail("not a DLL")
endif()
if(NOT text MATCHES "\nName \t+[0-9a-f]+ VRX5120\\.dll\n")
  fail("export table does not name the module VRX5120.dll")
endif()
if(NOT text MATCHES "\nEntry d 00000000 00000000 Delay Import Directory")
  fail("has delay imports: FTCSPI must be bound when the DLL loads")
endif()

read_exports("${lines}" names ordinals count)
list(SORT names)
if(NOT names STREQUAL expected_exports)
  fail("exported names: ${names}\n  expected: ${expected_exports}")
endif()
if(NOT count EQUAL expected_count)
  fail("${count} exports in the address table, expected ${expected_count}")
endif()

read_imports("${lines}" dlls ftcspi)
list(SORT ftcspi)
if(NOT ftcspi STREQUAL "ordinal 12;ordinal 13")
  fail("FTCSPI.dll imports: ${ftcspi}\n  expected: ordinal 12;ordinal 13")
endif()
set(found_ftcspi NO)
foreach(dll IN LISTS dlls)
  string(TOLOWER "${dll}" lower)
  if(lower STREQUAL "ftcspi.dll")
    set(found_ftcspi YES)
  elseif(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
    fail("imports ${dll}, which is neither FTCSPI.dll nor a Windows DLL")
  endif()
endforeach()
if(NOT found_ftcspi)
  fail("does not import FTCSPI.dll")
endif()

# ---- the simulated FTCSPI.dll ---------------------------------------------
read_headers(${SIMULATOR} lines)
read_exports("${lines}" names ordinals count)
set(sorted_names ${names})
list(SORT sorted_names)
if(NOT sorted_names STREQUAL expected_simulator_names)
  fail("simulator names: ${sorted_names}\n  expected: ${expected_simulator_names}")
endif()
foreach(entry "SPI_Write|12" "SPI_Read|13")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 ordinal)
  list(FIND names ${name} at)
  if(at LESS 0)
    continue()  # said above
  endif()
  list(GET ordinals ${at} named_ordinal)
  if(NOT named_ordinal EQUAL ordinal)
    fail("simulator ${name} is at ordinal ${named_ordinal}, expected ${ordinal}")
  endif()
endforeach()
list(LENGTH names named)
if(NOT count EQUAL named)
  math(EXPR nameless "${count} - ${named}")
  fail("simulator has ${nameless} exports without names, expected none")
endif()
# The two calls sit at 12 and 13: the ordinal base plus the address table
# must reach 13, and neither is one of the named ones.
string(REPLACE ";" "\n" text "${lines}")
foreach(ordinal 12 13)
  if(NOT text MATCHES "\n\t\\[ *[0-9]+\\] \\+base\\[ *${ordinal}\\] [0-9a-f]+ ")
    fail("simulator has no export at ordinal ${ordinal}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "VRX5120.dll: 14 exports, FTCSPI.dll by ordinals 12 and 13, "
               "no runtime DLLs; simulator SPI_Write at 12, SPI_Read at 13")
