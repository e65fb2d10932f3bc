# The pins of the modelled adapter, read back by sigrok-cli's SPI decoder
# from the VCD that VRX5120_TRACE makes: the tool's `write` of a whole
# configuration and a `read --all` over the model's libFTCSPI.so must put
# out, frame by frame, what the same commands send to the simulated chip
# (its call log), MOSI and MISO. -DTOOL= -DMODEL= -DCONFIG= -DWORK=
# [-DEMULATOR=]
find_program(SIGROK_CLI sigrok-cli)
if(NOT SIGROK_CLI)
  message("SKIPPED: sigrok-cli is not installed (Debian package sigrok-cli, "
          "which scripts/test installs)")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${EMULATOR} ${TOOL} -q ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vrx5120 ${ARGN}: exit status ${rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# "write 0x01 0xb3" and "read 0x82 -> 0x10": each call's MOSI bytes, and
# for a read the reply after the command byte, as the decoder prints them.
function(expected_frames log mosi_var miso_var)
  file(STRINGS ${log} calls)
  set(mosi "")
  set(miso "")
  foreach(call IN LISTS calls)
    if(call MATCHES "^write ([0-9a-fx ]+)$")
      string(REPLACE "0x" "" bytes "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "[0-9a-f][0-9a-f]" "00" zeros "${bytes}")
      list(APPEND mosi "${bytes}")
      list(APPEND miso "${zeros}")
    elseif(call MATCHES "^read 0x([0-9a-f]+) -> 0x([0-9a-f]+)$")
      # While the reply comes, DO keeps the command's last bit.
      list(APPEND mosi "${CMAKE_MATCH_1} (00|ff)")
      list(APPEND miso "00 ${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "${log}: not a successful call: ${call}")
    endif()
  endforeach()
  set(${mosi_var} "${mosi}" PARENT_SCOPE)
  set(${miso_var} "${miso}" PARENT_SCOPE)
endfunction()

# One line per frame (CS low to high) of the chosen signal, lower case.
function(decoded vcd signal frames_var)
  execute_process(COMMAND ${SIGROK_CLI} -I vcd:compress=1000 -i ${vcd}
      -P spi:clk=SK:mosi=DO:miso=DI:cs=CS:cs_polarity=active-low:cpol=0:cpha=0:bitorder=msb-first
      -A spi=${signal}-transfer
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sigrok-cli on ${vcd}: exit status ${rc}\n${err}")
  endif()
  string(TOLOWER "${out}" out)
  string(REPLACE "spi-1: " "" out "${out}")
  string(STRIP "${out}" out)
  string(REPLACE "\n" ";" frames "${out}")
  set(${frames_var} "${frames}" PARENT_SCOPE)
endfunction()

function(compare what vcd signal expected)
  decoded(${vcd} ${signal} frames)
  list(LENGTH frames got)
  list(LENGTH expected want)
  if(NOT got EQUAL want)
    string(REPLACE ";" "\n" frames "${frames}")
    message(FATAL_ERROR
      "${what}, ${signal}: ${got} frames decoded, ${want} sent:\n${frames}")
  endif()
  foreach(i RANGE 1 ${want})
    math(EXPR at "${i} - 1")
    list(GET frames ${at} frame)
    list(GET expected ${at} pattern)
    if(NOT frame MATCHES "^${pattern}$")
      message(FATAL_ERROR
        "${what}, ${signal}: frame ${i} decoded as '${frame}', sent '${pattern}'")
    endif()
  endforeach()
endfunction()

# The simulated chip's view of the two commands, its registers kept between.
run(--state sim-state --reset --sim-log sim-write.log write ${CONFIG})
run(--state sim-state --sim-log sim-read.log read --all)
set(simulated_read "${out}")

# The same over the model, its registers kept in a file of its own.
set(ENV{VRX5120_MODEL_STATE} ${WORK}/model-state)
set(ENV{VRX5120_TRACE} ${WORK}/write.vcd)
run(--ftcspi ${MODEL} write ${CONFIG})
set(ENV{VRX5120_TRACE} ${WORK}/read.vcd)
run(--ftcspi ${MODEL} read --all)
unset(ENV{VRX5120_TRACE})
if(NOT out STREQUAL simulated_read)
  message(FATAL_ERROR "read --all over the model:\n${out}\n"
                      "on the simulated chip:\n${simulated_read}")
endif()

expected_frames(${WORK}/sim-write.log write_mosi write_miso)
compare("write" ${WORK}/write.vcd mosi "${write_mosi}")
compare("write" ${WORK}/write.vcd miso "${write_miso}")
expected_frames(${WORK}/sim-read.log read_mosi read_miso)
compare("read --all" ${WORK}/read.vcd mosi "${read_mosi}")
compare("read --all" ${WORK}/read.vcd miso "${read_miso}")
