# ftcspi_import: the import library of FTCSPI.dll, made with dlltool from the
# project's own spi/FTCSPI.def, so that VRX5120.dll binds both FTCSPI calls by
# ordinal when it is loaded, whichever FTCSPI.dll sits beside it.
set(_def ${PROJECT_SOURCE_DIR}/spi/FTCSPI.def)
set(_lib ${PROJECT_BINARY_DIR}/spi/libftcspi_import.a)
add_custom_command(OUTPUT ${_lib}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/spi
  COMMAND ${CMAKE_DLLTOOL} -d ${_def} -l ${_lib} -k
  DEPENDS ${_def}
  COMMENT "Making the FTCSPI.dll import library (ordinals 12 and 13)"
  VERBATIM)
add_custom_target(ftcspi_import_library DEPENDS ${_lib})
add_library(ftcspi_import INTERFACE)
target_link_libraries(ftcspi_import INTERFACE ${_lib})
add_dependencies(ftcspi_import ftcspi_import_library)
