# cmake -DJSON=<registers.json> -DOUT=<VRX5120-errors.txt> -P this file
# LabVIEW's error file for the library's results, from registers.json: LabVIEW
# reads *-errors.txt files (XML: <nidocument>, one <nierror code="..."> per
# code) and shows their text for an error cluster's code. Codes, in the user
# range 5000..9999:
#   FTCSPI status s (1..65)       5000 + s
#   the library's own result r    6000 + r (-1 gives 5999, -2 gives 5998)
#   any other non-zero result     5997, status not listed
# Result 0 is no error (code 0, LabVIEW's own): it has no entry.
cmake_minimum_required(VERSION 3.25)
set(kStatusBase 5000)
set(kOwnBase 6000)
set(kNotListed 5997)

file(READ ${JSON} json)

# Text for XML: &, < and > escaped.
function(xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(entries "")
function(add_entry code text)
  xml_text(text "${text}")
  set(entries "${entries}<nierror code=\"${code}\">\nVRX5120: ${text}\n</nierror>\n" PARENT_SCOPE)
endfunction()

string(JSON count LENGTH "${json}" ftcspi_statuses)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON status GET "${json}" ftcspi_statuses ${i} status)
  string(JSON name GET "${json}" ftcspi_statuses ${i} name)
  if(status EQUAL 0)
    continue()
  endif()
  math(EXPR code "${kStatusBase} + ${status}")
  add_entry(${code} "FTCSPI status ${status}, ${name}.")
endforeach()

add_entry(${kNotListed} "status not listed: a result that is neither 0, an FTCSPI status nor one of the library's own; the error's source holds the number.")

# The library's own results, in ascending code.
string(JSON count LENGTH "${json}" library_results)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON result GET "${json}" library_results ${i} result)
  string(JSON text GET "${json}" library_results ${i} text)
  math(EXPR code "${kOwnBase} + ${result}")
  if(code LESS_EQUAL kNotListed OR code GREATER_EQUAL kOwnBase)
    message(FATAL_ERROR "library result ${result} has no code of its own")
  endif()
  set(own_${code} "result ${result}, ${text}.")
endforeach()
math(EXPR first_own "${kNotListed} + 1")
math(EXPR last_own "${kOwnBase} - 1")
foreach(code RANGE ${first_own} ${last_own})
  if(DEFINED own_${code})
    add_entry(${code} "${own_${code}}")
  endif()
endforeach()

file(WRITE ${OUT} "<?xml version=\"1.0\"?>
<nidocument>
<nicomment>
Error codes of the VRX5120 library for LabVIEW, written from registers.json.
Copy this file into user.lib\\errors (or a project's errors folder, or a
built application's support files) and restart LabVIEW.
</nicomment>
${entries}</nidocument>
")
