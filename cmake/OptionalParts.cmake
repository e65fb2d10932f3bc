# The library needs nothing but a C and C++ compiler. Every other part (tool,
# tests, benchmarks, fuzz target) has an option that is ON, OFF or AUTO:
#   AUTO  built when what it needs is found; otherwise one line says what is
#         skipped and which Debian package brings it;
#   ON    asked for: configuring fails when what it needs is missing;
#   OFF   not built, nothing looked up.

# vrx5120_part_option(<option> <default> <text>)
macro(vrx5120_part_option option default text)
  set(${option} ${default} CACHE STRING "${text} (ON, OFF or AUTO)")
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
endmacro()

# vrx5120_part_wanted(<option> <out>): whether to look for the part's needs.
function(vrx5120_part_wanted option out)
  if(${option})  # AUTO counts as true here
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# vrx5120_part_decide(<option> <found> <part> <why> <packages>)
# Sets <option>_ENABLED: whether <part> is built, given whether its needs
# were <found>. <why> says what is missing, <packages> names the Debian
# packages that bring it.
function(vrx5120_part_decide option found part why packages)
  string(TOUPPER "${${option}}" value)
  set(hint "")
  set(remedy "Configure with -D${option}=AUTO or OFF.")
  if(packages)
    set(hint " (Debian: ${packages})")
    string(CONCAT remedy "Install the Debian packages ${packages}, or "
           "configure with -D${option}=AUTO or OFF.")
  endif()
  if(NOT ${option})
    set(${option}_ENABLED OFF PARENT_SCOPE)
  elseif(found)
    set(${option}_ENABLED ON PARENT_SCOPE)
  elseif(value STREQUAL "AUTO")
    message(STATUS "Skipping ${part}: ${why}${hint}")
    set(${option}_ENABLED OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${option} is ${${option}}, but ${part} cannot "
      "be built: ${why}. ${remedy}")
  endif()
endfunction()
