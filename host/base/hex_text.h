#pragma once
// Numbers shown in hexadecimal: "0x1f", "0x0000ffff".
#include <cstdint>
#include <string>

namespace vrxtool {

std::string hex(std::uint64_t value, int digits = 2);

}  // namespace vrxtool
