#pragma once
// The input files of apply and write: "-" is standard input, and a file
// larger than a bound is refused before it is read whole.
#include <cstddef>
#include <string>

namespace vrxtool {

constexpr std::size_t kMaxInputBytes = 1024 * 1024;

// How an input is named in messages: "<stdin>" for "-".
std::string input_name(const std::string& path);

// The whole of path ("-": standard input). Throws ToolError (kExitBadInput)
// "cannot read <what> <name>: <reason>", also when it holds more than
// kMaxInputBytes.
std::string read_input_file(const std::string& path, const std::string& what);

}  // namespace vrxtool
