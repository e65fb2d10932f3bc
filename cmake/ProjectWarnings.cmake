# Warnings every target of the project builds with (errors, see
# CMAKE_COMPILE_WARNING_AS_ERROR).
function(vrx5120_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Wcast-align -Wnull-dereference)
endfunction()
