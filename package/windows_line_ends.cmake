# Run at the end of a Windows install (install(SCRIPT)): every text file of
# the install tree gets Windows line ends (CR LF), for Notepad and the
# Windows tools that the ZIP's users open them with. Binary files are left
# alone (chosen by name).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB_RECURSE files "${root}/*")
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(txt|md|html|h|c|json|csv|cmake|pc|def)$")
    continue()
  endif()
  file(READ "${file}" text)
  string(REPLACE "\r\n" "\n" unix "${text}")
  string(REPLACE "\n" "\r\n" windows "${unix}")
  if(NOT windows STREQUAL text)
    file(WRITE "${file}" "${windows}")
  endif()
endforeach()
