# Runs one case of cases.cmake: the tool as a process on fixture files, then
# its exit status, stdout, stderr and the simulated chip's call log checked.
# -DCASE=name -DTOOL=path [-DEMULATOR=wine] -DFIXTURES=dir -DWORK=dir
# -DVENDOR_ENV=VAR=VALUE -DVENDOR_ARGS=args: how the tool runs on the
# vendor-like FTCSPI (no control API) instead of the simulated one.
cmake_minimum_required(VERSION 3.25)

function(fail what)
  message(FATAL_ERROR "${CASE}: ${what}\n--- stdout:\n${out}\n--- stderr:\n${err}"
                      "\n--- call log:\n${log}\n--- device log:\n${devices}")
endfunction()

# Every adapter the simulated FTCSPI opened was closed again: each
# "open ... -> H" in its device log has a later "close H" that succeeded.
function(expect_paired text)
  string(REPLACE "\n" ";" lines "${text}")
  set(open)
  foreach(line IN LISTS lines)
    if(line MATCHES "^open .* -> (0x[0-9a-f]+)$")
      list(APPEND open ${CMAKE_MATCH_1})
    elseif(line MATCHES "^close (0x[0-9a-f]+)$")
      list(FIND open ${CMAKE_MATCH_1} at)
      if(at EQUAL -1)
        fail("${line}: a handle that was not open")
      endif()
      list(REMOVE_AT open ${at})
    endif()
  endforeach()
  if(open)
    fail("left open: ${open}")
  endif()
endfunction()

# Runs the tool with the case's state file, call log and device log (on the
# vendor-like FTCSPI without the first two); sets rc, out, err. The device
# log holds this run alone and shows every open paired with a close.
function(run_tool)
  set(args ${ARGN})
  list(TRANSFORM args REPLACE "@FIXTURES@" "${FIXTURES}")
  list(TRANSFORM args REPLACE "@WORK@" "${WORK}")
  if(vendor)
    set(before ${VENDOR_ARGS})
  else()
    set(before --state ${WORK}/state --sim-log ${WORK}/calls.log)
  endif()
  file(REMOVE ${WORK}/devices.log)
  execute_process(
    COMMAND ${EMULATOR} ${TOOL} ${before} ${args}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  read_if_exists(${WORK}/devices.log devices)
  if(devices STREQUAL "<missing>")
    set(devices "")
  endif()
  set(devices "${devices}" PARENT_SCOPE)
  expect_paired("${devices}")
  # Windows text streams end lines with \r\n.
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(read_if_exists file variable)
  set(text "<missing>")
  if(EXISTS ${file})
    file(READ ${file} text)
    string(REPLACE "\r\n" "\n" text "${text}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(expect_all text what)
  foreach(pattern IN LISTS ARGN)
    if(NOT text MATCHES "${pattern}")
      fail("${what} does not match: ${pattern}")
    endif()
  endforeach()
endfunction()

# SETUP: commands run first, separated by "&&"; STATE: a state file to start
# from; NOTHING_SENT: the call log is empty and the state file (seeded with
# states/seed-state unless STATE or SETUP say otherwise) unchanged. ENV: VAR=VALUE
# for every run; VENDOR: on the vendor-like FTCSPI; DEVICE_LOG: regexes the
# main run's device log must match.
function(tool_case name)
  if(NOT name STREQUAL CASE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "NOTHING_SENT;STATE_UNCHANGED;VENDOR"
    "EXIT;STATE" "SETUP;ARGS;STDOUT;STDERR;LOG;NOT_STDOUT;NOT_STDERR;ENV;DEVICE_LOG")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  # The simulated FTCSPI's adapters and switches: the case's alone. Strict
  # handles: a transfer on a handle that the run did not open fails.
  unset(ENV{VRXSIM_ADAPTERS})
  set(ENV{VRXSIM_STRICT_HANDLES} 1)
  set(ENV{VRXSIM_DEVICE_LOG} ${WORK}/devices.log)
  set(vendor ${arg_VENDOR})
  if(vendor AND VENDOR_ENV)
    list(APPEND arg_ENV "${VENDOR_ENV}")
  endif()
  foreach(setting IN LISTS arg_ENV)
    string(FIND "${setting}" "=" equals)
    string(SUBSTRING "${setting}" 0 ${equals} variable)
    math(EXPR value_at "${equals} + 1")
    string(SUBSTRING "${setting}" ${value_at} -1 value)
    set(ENV{${variable}} "${value}")
  endforeach()
  # Nothing sent is only shown on a chip that holds something.
  if(NOT arg_STATE AND NOT arg_SETUP AND arg_NOTHING_SENT)
    set(arg_STATE seed-state)
  endif()
  if(arg_STATE)
    file(COPY_FILE ${FIXTURES}/states/${arg_STATE} ${WORK}/state)
  endif()

  set(command)
  foreach(word IN LISTS arg_SETUP ITEMS &&)
    if(word STREQUAL "&&")
      if(command)
        run_tool(-q ${command})
        if(NOT rc EQUAL 0)
          fail("setup '${command}' exited with ${rc}")
        endif()
      endif()
      set(command)
    else()
      list(APPEND command "${word}")
    endif()
  endforeach()

  read_if_exists(${WORK}/state state_before)
  run_tool(${arg_ARGS})
  read_if_exists(${WORK}/calls.log log)
  read_if_exists(${WORK}/state state_after)

  if(NOT rc STREQUAL arg_EXIT)
    fail("exit status ${rc}, expected ${arg_EXIT}")
  endif()
  expect_all("${out}" "stdout" ${arg_STDOUT})
  expect_all("${err}" "stderr" ${arg_STDERR})
  expect_all("${log}" "call log" ${arg_LOG})
  expect_all("${devices}" "device log" ${arg_DEVICE_LOG})
  foreach(pattern IN LISTS arg_NOT_STDOUT)
    if(out MATCHES "${pattern}")
      fail("stdout matches ${pattern}")
    endif()
  endforeach()
  foreach(pattern IN LISTS arg_NOT_STDERR)
    if(err MATCHES "${pattern}")
      fail("stderr matches ${pattern}")
    endif()
  endforeach()
  if(arg_NOTHING_SENT AND NOT log STREQUAL "" AND NOT log STREQUAL "<missing>")
    fail("calls were made although nothing should have been sent")
  endif()
  if((arg_NOTHING_SENT OR arg_STATE_UNCHANGED) AND
     NOT state_after STREQUAL state_before)
    fail("the state file changed:\n${state_before}\n->\n${state_after}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)
