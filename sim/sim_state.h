#pragma once
// Shared state of the simulated FTCSPI: register files, call log, pending
// failures. Every access holds the mutex.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/vrx5120_sim.h"

namespace vrxsim {

using RegisterFile = std::array<std::uint8_t, VRXSIM_REGISTERS>;

struct State {
  std::mutex mutex;
  std::vector<vrxsim_call> log;
  std::map<std::uint32_t, RegisterFile> chips;
  std::map<std::uint64_t, std::uint32_t> pending_failures;  // call number
  std::uint64_t calls_seen = 0;
  std::uint32_t deviations = 0;
  std::string last_deviation;
};

State& state();
std::uint64_t now_ns();

// Counts every fixed argument of the call that is not what the library must
// pass. Caller holds the mutex.
void check_fixed_arguments(State& s, const vrxsim_call& call);

}  // namespace vrxsim
