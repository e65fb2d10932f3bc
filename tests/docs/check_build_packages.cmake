# "Building for Windows" in docs/building.md names every package that
# scripts/install-deps --win32 installs, each in backquotes.
# Usage: cmake -DGUIDE=... -DINSTALL_DEPS=... -P check_build_packages.cmake
file(READ ${INSTALL_DEPS} deps)
string(REGEX MATCH "\nwin32=\\(([^)]*)\\)" _ "${deps}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "${INSTALL_DEPS}: no win32=(...) package set")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" packages "${CMAKE_MATCH_1}")
list(REMOVE_ITEM packages "")

file(READ ${GUIDE} guide)
string(FIND "${guide}" "\n## Building for Windows\n" start)
if(start LESS 0)
  message(FATAL_ERROR "${GUIDE}: no \"Building for Windows\" section")
endif()
string(SUBSTRING "${guide}" ${start} -1 section)
string(SUBSTRING "${section}" 1 -1 rest)
string(FIND "${rest}" "\n## " end)
if(end GREATER_EQUAL 0)
  string(SUBSTRING "${rest}" 0 ${end} section)
endif()
# One line, so that a name broken over two lines still counts.
string(REGEX REPLACE "[ \t\r\n]+" " " section "${section}")

set(missing)
foreach(package IN LISTS packages)
  string(FIND "${section}" "`${package}`" at)
  if(at LESS 0)
    list(APPEND missing ${package})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR
    "${GUIDE}, Building for Windows, does not name: ${missing}")
endif()
list(LENGTH packages count)
message(STATUS "Building for Windows names all ${count} packages")
