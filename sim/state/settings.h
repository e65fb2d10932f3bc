#pragma once
// The simulated FTCSPI's switches from the environment, read once when the
// library is first used (see vrx5120_sim.h for each variable).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vrxsim {

// VRXSIM_STATE's value for a chip in memory, of this process alone.
inline constexpr const char* kPrivateState = "private";

struct Settings {
  // VRXSIM_STATE, else the per-user file; none for a private chip.
  std::optional<std::filesystem::path> state;
  std::optional<std::filesystem::path> log;    // VRXSIM_LOG
  // VRXSIM_FAIL: transfer number (from 1) and the status it returns.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> failures;
  bool reset = false;          // VRXSIM_RESET=1
  unsigned wait_ms = 60'000;   // VRXSIM_WAIT, in seconds
  bool strict_handles = true;  // VRXSIM_STRICT_HANDLES (0 opts out)
  // The first malformed variable ("VRXSIM_FAIL=...: why"), "" when all are
  // well formed: every open is refused with it (status 3).
  std::string error;
};

Settings read_settings();

}  // namespace vrxsim
