# The Python package carries a copy of the build's registers.json (so that
# it installs without a build); this fails when the copy is stale.
# Usage: cmake -DBUILT=... -DCOPY=... -P check_registers_copy.cmake
file(READ ${BUILT} built)
file(READ ${COPY} copy)
if(NOT built STREQUAL copy)
  message(FATAL_ERROR "${COPY} differs from the build's ${BUILT}: copy the "
                      "build's over it (cp ${BUILT} ${COPY}) and commit it")
endif()
