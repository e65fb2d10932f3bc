# Warnings every target of the project builds with (errors only with
# VRX5120_WARNINGS_AS_ERRORS, as in the presets and CI).
# Each compiler and build type finds others: build at least the native,
# native-release and clang presets. Known false positives: GCC 12 at -O2
# reports -Wrestrict (and at times -Wnull-dereference) inside
# operator+(const char*, std::string&&), as in "'" + name + "'" with name a
# temporary; append to a std::string instead.
function(vrx5120_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Wcast-align -Wnull-dereference)
endfunction()
