# The tool's man page (and the same as an HTML page) and, on Linux, its bash
# completion: made at build time from the tool's own help, so that they say
# what the program says; a cross build runs the tool under its emulator.
# Installed: man1/vrx5120.1, bash-completion/completions/vrx5120, and the
# HTML page in docs/ (the ZIP's too).
find_program(VRX5120_BASH bash REQUIRED)
set(VRX5120_TOOL_DOCS ${PROJECT_BINARY_DIR}/tool-docs)
set(VRX5120_MAN_PAGE ${VRX5120_TOOL_DOCS}/vrx5120.1)
set(VRX5120_MAN_HTML ${VRX5120_TOOL_DOCS}/vrx5120.html)
set(VRX5120_COMPLETION ${VRX5120_TOOL_DOCS}/vrx5120)
set(tool_help_scripts ${PROJECT_SOURCE_DIR}/cmake/docs/tool_help.sh
    ${PROJECT_SOURCE_DIR}/cmake/docs/make_man_page.sh)
add_custom_command(OUTPUT ${VRX5120_MAN_PAGE} ${VRX5120_MAN_HTML}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VRX5120_TOOL_DOCS}
  COMMAND ${VRX5120_BASH} ${PROJECT_SOURCE_DIR}/cmake/docs/make_man_page.sh
          $<TARGET_FILE:vrx5120> ${PROJECT_VERSION} ${VRX5120_MAN_PAGE}
          ${VRX5120_MAN_HTML} ${CMAKE_CROSSCOMPILING_EMULATOR}
  DEPENDS vrx5120 ${tool_help_scripts}
  COMMENT "Man page of vrx5120, from its help"
  VERBATIM)
set(tool_docs ${VRX5120_MAN_PAGE} ${VRX5120_MAN_HTML})
if(NOT WIN32)
  add_custom_command(OUTPUT ${VRX5120_COMPLETION}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VRX5120_TOOL_DOCS}
    COMMAND ${VRX5120_BASH} ${PROJECT_SOURCE_DIR}/cmake/docs/make_completion.sh
            $<TARGET_FILE:vrx5120> ${VRX5120_COMPLETION}
            ${CMAKE_CROSSCOMPILING_EMULATOR}
    DEPENDS vrx5120 ${PROJECT_SOURCE_DIR}/cmake/docs/tool_help.sh
            ${PROJECT_SOURCE_DIR}/cmake/docs/make_completion.sh
            ${PROJECT_SOURCE_DIR}/cmake/docs/vrx5120_completion.bash
    COMMENT "bash completion of vrx5120, from its help"
    VERBATIM)
  list(APPEND tool_docs ${VRX5120_COMPLETION})
  install(FILES ${VRX5120_COMPLETION}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${VRX5120_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(tool_docs ALL DEPENDS ${tool_docs})
install(FILES ${VRX5120_MAN_HTML} DESTINATION ${VRX5120_INSTALL_DOCDIR}/docs)
