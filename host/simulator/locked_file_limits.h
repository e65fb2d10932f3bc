#pragma once
// What both LockedFile implementations allow: how many random names to try
// for the new file beside the target, and how large a state file may be.
#include <cstddef>
#include <filesystem>

#include "run/tool_error.h"

namespace vrxtool {

inline constexpr int kNameTries = 100;
// A state file holds a line of 108 bytes per chip; beyond this it is none.
inline constexpr std::size_t kMaxStateBytes = 16 * 1024 * 1024;

inline ToolError state_file_too_large(const std::filesystem::path& target) {
  return bad_input("the state file " + target.string() +
                   " is larger than 16 MiB: not a vrx5120 state file "
                   "(--reset starts afresh)");
}

}  // namespace vrxtool
