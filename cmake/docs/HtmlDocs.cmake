# The README and docs/ as HTML pages beside the Markdown, for readers without
# a Markdown viewer: made with cmark-gfm (VRX5120_BUILD_HTML_DOCS), installed
# next to the Markdown files (the Windows ZIP has pages of its own, package/).
if(NOT VRX5120_BUILD_HTML_DOCS_ENABLED)
  return()
endif()

file(GLOB _docs CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/docs/*.md)
set(_pages)
foreach(doc README.md ${_docs})
  string(REGEX REPLACE "\\.md$" ".html" page ${doc})
  set(page ${PROJECT_BINARY_DIR}/html/${page})
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DCMARK=${VRX5120_CMARK_GFM}
            -DIN=${PROJECT_SOURCE_DIR}/${doc} -DOUT=${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/docs/markdown_to_html.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${doc}
            ${PROJECT_SOURCE_DIR}/cmake/docs/markdown_to_html.cmake
    COMMENT "HTML page of ${doc}"
    VERBATIM)
  list(APPEND _pages ${page})
endforeach()
add_custom_target(html_docs ALL DEPENDS ${_pages})

# The ZIP carries the LabVIEW guide's page instead (package/).
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/html/README.html
    DESTINATION ${VRX5120_INSTALL_DOCDIR})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/html/docs
    DESTINATION ${VRX5120_INSTALL_DOCDIR})
endif()
