# Warnings every target of the project builds with (errors only with
# VRX5120_WARNINGS_AS_ERRORS, as in the presets and CI).
function(vrx5120_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Wcast-align -Wnull-dereference)
endfunction()
