#pragma once
// What `read ADDRESS|BLOCK` reads: a register address, the run of a block,
// or the runs of a block that spans several (DAC_Current).
#include <cstdint>
#include <string>
#include <vector>

#include "registers/register_layout.h"

namespace vrxcore {

struct ReadTarget {
  std::uint8_t address = 0;  // the register, or the first run's first one
  // The runs of a block of `set` that spans several, in its order; empty
  // for an address or a block of one run.
  std::vector<const RunLayout*> group;
};

// Throws CoreError (kExitBadInput) unless target is a register address
// (0x00..0x1f, decimal or 0x hex, of any length) or a block name.
ReadTarget read_target(const std::string& target);

}  // namespace vrxcore
