# Reads the version resource of a DLL or program of the project (windres
# decodes it from the .rsrc section) and fails unless it is one for a DLL
# (or, with -DFILE_TYPE=0x1, a program), with
# file and product version both VERSION (numbers and strings), the
# description, the product name, the file name, the company and the
# copyright.
# Usage: cmake -DWINDRES=... -DLIBRARY=VRX5120.dll -DVERSION=1.2.3
#              -DDESCRIPTION=... [-DPRODUCT=VRX5120] [-DFILE_NAME=VRX5120.dll]
#              -DCOMPANY=... -DCOPYRIGHT=... [-DFILE_TYPE=0x1]
#              -P check_dll_version.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PRODUCT)
  set(PRODUCT VRX5120)
endif()
if(NOT DEFINED FILE_TYPE)
  set(FILE_TYPE 0x2)  # VFT_DLL; 0x1 is VFT_APP
endif()
if(NOT DEFINED FILE_NAME)
  set(FILE_NAME VRX5120.dll)
endif()

execute_process(COMMAND ${WINDRES} -J coff -O rc -i ${LIBRARY}
  OUTPUT_VARIABLE rc COMMAND_ERROR_IS_FATAL ANY)

string(REPLACE "." ", " numbers "${VERSION}")
set(failures)
# Text to match as it stands.
function(literal text out)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(expect pattern what)
  string(REGEX MATCH "${pattern}" found "${rc}")
  if(NOT found)
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

expect("\n1 VERSIONINFO\n" "no version resource")
expect("\n FILEVERSION ${numbers}, 0\n" "FILEVERSION is not ${VERSION}.0")
expect("\n PRODUCTVERSION ${numbers}, 0\n" "PRODUCTVERSION is not ${VERSION}.0")
expect("\n FILETYPE ${FILE_TYPE}\n" "FILETYPE is not ${FILE_TYPE}")
foreach(entry
    "FileVersion|${VERSION}" "ProductVersion|${VERSION}"
    "FileDescription|${DESCRIPTION}" "ProductName|${PRODUCT}"
    "OriginalFilename|${FILE_NAME}" "CompanyName|${COMPANY}"
    "LegalCopyright|${COPYRIGHT}")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 key)
  list(GET entry 1 value)
  literal("${value}" pattern)
  expect("VALUE \"${key}\", \"${pattern}\"\n" "${key} is not \"${value}\"")
endforeach()

if(failures)
  message(FATAL_ERROR "${FILE_NAME} version resource:${failures}\n"
                      "windres reads:\n${rc}")
endif()
message(STATUS "${FILE_NAME}: version resource ${VERSION}, \"${DESCRIPTION}\"")
