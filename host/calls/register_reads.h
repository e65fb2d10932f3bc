#pragma once
// Registers read through read_reg.
#include <cstdint>
#include <map>

#include "calls/session.h"

namespace vrxtool {

using Registers = std::map<std::uint8_t, std::uint8_t>;

// One read_reg with read_all 1: the addressed register, then the 26 of its
// list.
Registers read_all_registers(Session& session, std::uint8_t address);
// One read_reg with read_all 0.
std::uint8_t read_register(Session& session, std::uint8_t address);

}  // namespace vrxtool
