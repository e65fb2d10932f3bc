#pragma once
// Names for a new file beside another, shared by each system's file code.
#include <cstdint>
#include <filesystem>

namespace vrxsim {

// Names tried before a new file beside a target is given up.
inline constexpr int kNameTries = 100;

// target with a random suffix (".%012llx"), another at each call and unlike
// those of other processes.
std::filesystem::path random_name_beside(const std::filesystem::path& target);

// This process's id; each system's file code defines it.
std::uint64_t process_id();

}  // namespace vrxsim
