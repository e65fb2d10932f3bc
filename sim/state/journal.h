#pragma once
// The text of an adapter's lock file while a process holds it: who holds
// it, which line of the state file it started from, and (its journal) the
// registers when they differ from that line:
//   held by 1234 vrx5120
//   written against 3f0c6a1d22b9e471
//   @0x00000101 00 b3 00 ...
// The second line is a hash of the adapter's line as the state file held
// it at the open ("none" hashed when it had none, "missing" when there was
// no file), so that a journal is never taken into a state file that was
// removed, replaced or saved since.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/state/state_format.h"

namespace vrxsim {

struct LockText {
  std::uint64_t holder_pid = 0;  // 0: not said
  std::string holder_program;
  std::string written_against;  // a line_hash; "" when not said
  std::optional<RegisterFile> registers;
};

// The hash of the adapter's line in the state file (nullopt: it has no
// line for the adapter), or of a state file that does not exist.
std::string line_hash(std::uint32_t location,
                      const std::optional<RegisterFile>& line,
                      bool file_exists);

std::string lock_text(std::uint32_t location, const LockText& lock);
// What text says of the adapter at location; what it does not say stays
// empty.
LockText parse_lock_text(std::string_view text, std::uint32_t location);

// "process 1234 (vrx5120)", or "another process" when the holder is not
// known.
std::string holder_text(const LockText& lock);

}  // namespace vrxsim
