# Fails if the library imports any heap allocator: malloc and its kin, or
# C++ operator new in any form (mangled _Znw / _Zna).
execute_process(COMMAND nm -D --undefined-only ${LIBRARY}
  OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL
  "U (malloc|calloc|realloc|reallocarray|aligned_alloc|posix_memalign|memalign|valloc|pvalloc|strdup|strndup|_Znw[a-zA-Z_]*|_Zna[a-zA-Z_]*)(@[^\n]*)?\n"
  allocators "${undefined}")
if(allocators)
  message(FATAL_ERROR "the library imports heap allocators:\n${allocators}")
endif()
