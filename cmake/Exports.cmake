# The fourteen exports come from api/export_list.h alone: this reads its
# X(name) lines. Included by the build and by the export checks (cmake -P).
function(vrx5120_read_exports header out)
  # Read whole: file(STRINGS) would keep each line's closing backslash,
  # which escapes the list separator after it.
  file(READ ${header} text)
  string(REGEX MATCHALL "[ \t]X\\([A-Za-z_0-9]+\\)" entries "${text}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[ \t]X\\(([A-Za-z_0-9]+)\\)$" "\\1" name
           "${entry}")
    list(APPEND names ${name})
  endforeach()
  list(LENGTH names count)
  if(NOT count EQUAL 14)
    message(FATAL_ERROR "${header}: ${count} exports, expected 14")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Writes the Linux version script and the Windows .def for the list into
# folder; each file is rewritten only when its text changes.
function(vrx5120_write_export_files names folder)
  list(JOIN names "; " map_names)
  file(CONFIGURE OUTPUT ${folder}/exports.map CONTENT
"/* Made by the build from api/export_list.h: the fourteen exports; every
   other symbol stays local. */
{
  global: ${map_names};
  local: *;
};
")
  list(JOIN names "\n  " def_names)
  file(CONFIGURE OUTPUT ${folder}/VRX5120.def CONTENT
"; Made by the build from api/export_list.h: the fourteen exports of
; VRX5120.dll under their plain names (__cdecl, so undecorated), and nothing
; else.
LIBRARY VRX5120.dll
EXPORTS
  ${def_names}
")
endfunction()
