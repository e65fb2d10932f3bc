# The tool is a plain FTCSPI client: none of its sources names the simulated
# chip's control API (vrxsim_*, VRXSIM_API) or includes the simulator's
# headers. The VRXSIM_* environment variables it passes on are allowed.
# Usage: cmake -DHOST=<source folder of the tool> -P plain_ftcspi_client.cmake
file(GLOB_RECURSE sources ${HOST}/*.cpp ${HOST}/*.h ${HOST}/*.in)
set(found "")
foreach(source ${sources})
  if(source MATCHES "/tests/")
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "vrxsim_|VRXSIM_API|#include *\"sim/")
  foreach(line ${lines})
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the tool reaches into the simulated chip:${found}")
endif()
