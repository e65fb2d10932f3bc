# The shared write cases (cases/writes.json) through the tool: for each, one
# `vrx5120 write FILE` on a fresh simulated chip. Its notes on reading the
# file (stderr, "note: ...") and what the values wider than their bits set
# (stdout, after the limited lines, indented as set prints them) are
# checked line for line.
# Usage: cmake -DTOOL=... -DEMULATOR=... -DCASES=writes.json -DWORK=... -P write_cases.cmake
include(${CMAKE_CURRENT_LIST_DIR}/case_script_start.cmake)

# The case's list MEMBER, each item with PREFIX, as a CMake list.
function(case_lines member prefix result)
  set(items)
  string(JSON n LENGTH "${case}" ${member})
  if(n GREATER 0)
    math(EXPR last_item "${n} - 1")
    foreach(k RANGE ${last_item})
      string(JSON item GET "${case}" ${member} ${k})
      string(REPLACE ";" "<semicolon>" item "${item}")
      list(APPEND items "${prefix}${item}")
    endforeach()
  endif()
  set(${result} "${items}" PARENT_SCOPE)
endfunction()

# The output's lines as a list, a ';' in them as "<semicolon>" (as
# case_lines gives them).
function(lines_of text result)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  if(text STREQUAL "")
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON case GET "${document}" cases ${i})
  string(JSON name GET "${case}" name)
  case_lines(lines "" file_lines)
  list(JOIN file_lines "\n" text)
  string(REPLACE "<semicolon>" ";" text "${text}")
  file(WRITE ${WORK}/c.json "${text}\n")
  execute_process(
    COMMAND ${EMULATOR} ${TOOL} --state ${WORK}/state --reset -q write c.json
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("exit status ${rc}")
    continue()
  endif()

  # stderr: the reading's notes, then those on fields left out.
  lines_of("${err}" got)
  list(FILTER got INCLUDE REGEX "^note: ")
  case_lines(reading "note: " want)
  case_lines(left_out "note: " also)
  list(APPEND want ${also})
  if(NOT "${got}" STREQUAL "${want}")
    fail("reading notes '${got}', expected '${want}'")
  endif()

  # stdout: "c.json: configuration written", the limited lines, the notes.
  lines_of("${out}" got)
  list(FILTER got INCLUDE REGEX "^  ")
  set(limited_lines ${got})
  list(FILTER limited_lines INCLUDE REGEX " was limited to ")
  list(FILTER got EXCLUDE REGEX " was limited to ")
  case_lines(notes "  " want)
  if(NOT "${got}" STREQUAL "${want}")
    fail("notes '${got}', expected '${want}'")
  endif()
  string(JSON n LENGTH "${case}" limited)
  list(LENGTH limited_lines shown)
  if(NOT shown EQUAL n)
    fail("${shown} limited lines, expected ${n}")
  endif()
  if(n GREATER 0)
    math(EXPR last_limited "${n} - 1")
    foreach(k RANGE ${last_limited})
      string(JSON field MEMBER "${case}" limited ${k})
      string(JSON given GET "${case}" limited ${field} 0)
      string(JSON used GET "${case}" limited ${field} 1)
      # Shown as the limit lines show values: in decimal or in hex.
      math(EXPR given_hex "${given}" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR used_hex "${used}" OUTPUT_FORMAT HEXADECIMAL)
      string(TOLOWER "(${given}|${given_hex}) was limited to (${used}|${used_hex})" shown)
      list(FILTER limited_lines EXCLUDE REGEX "^  ${field}: ${shown}$")
    endforeach()
  endif()
  if(limited_lines)
    fail("limited lines '${limited_lines}' are not the case's")
  endif()
endforeach()
