# cmake -DIN=<docs/labview.md> -DOUT=<labview.md> -P this file
# The LabVIEW guide as the ZIP carries it: its links to files of the source
# tree turned into links to where the ZIP has them (docs\ beside include\,
# simulator\, examples\). A link to a file the ZIP lacks is left as it is,
# for the ZIP's link check to find.
file(READ ${IN} text)
foreach(pair
    "../api/VRX5120.h|../include/VRX5120.h"
    "../sim/README.txt|../simulator/README.txt"
    "../sim/vrx5120_sim.h|../simulator/vrx5120_sim.h"
    "../host/examples/|../examples/"
    "../LICENSE|../LICENSE.txt"
    "../register-map.html|register-map.html")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REPLACE "](${from}" "](${to}" text "${text}")
endforeach()
# The marks for the test that runs the guide's commands are not for readers.
string(REGEX REPLACE "<!-- (not run|output|file)[^\n]*-->\n" "" text "${text}")
file(WRITE ${OUT} "${text}")
