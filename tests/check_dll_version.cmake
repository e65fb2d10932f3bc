# Reads the version resource of VRX5120.dll (windres decodes it from the
# DLL's .rsrc section) and fails unless it is one for a DLL, with file and
# product version both VERSION (numbers and strings), the description, the
# product name, the file name, the company and the copyright.
# Usage: cmake -DWINDRES=... -DLIBRARY=VRX5120.dll -DVERSION=1.2.3
#              -DDESCRIPTION=... -DCOMPANY=... -DCOPYRIGHT=...
#              -P check_dll_version.cmake
cmake_minimum_required(VERSION 3.25)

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
expect("\n FILETYPE 0x2\n" "FILETYPE is not a DLL (VFT_DLL)")
foreach(entry
    "FileVersion|${VERSION}" "ProductVersion|${VERSION}"
    "FileDescription|${DESCRIPTION}" "ProductName|VRX5120"
    "OriginalFilename|VRX5120.dll" "CompanyName|${COMPANY}"
    "LegalCopyright|${COPYRIGHT}")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 key)
  list(GET entry 1 value)
  literal("${value}" pattern)
  expect("VALUE \"${key}\", \"${pattern}\"\n" "${key} is not \"${value}\"")
endforeach()

if(failures)
  message(FATAL_ERROR "VRX5120.dll version resource:${failures}\n"
                      "windres reads:\n${rc}")
endif()
message(STATUS "VRX5120.dll: version resource ${VERSION}, \"${DESCRIPTION}\"")
