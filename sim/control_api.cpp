// The control API of the simulated chip, for tests and tools.
#include <chrono>
#include <cstring>

#include "sim/sim_state.h"

namespace vrxsim {

// Built on first use, which C++ makes thread-safe, so callers need no setup call and no particular
// order of static initialization.
State& state() {
  static State instance;
  return instance;
}

// A steady clock does not jump when the system time is set. Its values have no calendar meaning;
// they are for differences and for comparison with the entry and exit times in the log.
std::uint64_t now_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace vrxsim

using namespace vrxsim;

extern "C" {

VRXSIM_API void vrxsim_reset(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.log.clear();
  s.chips.clear();
  // Failures are keyed by absolute call number, so they go together with the counter: a leftover
  // key 5 would hit the fifth call after the reset.
  s.pending_failures.clear();
  s.calls_seen = 0;
  s.deviations = 0;
  s.last_deviation.clear();
}

VRXSIM_API uint64_t vrxsim_now_ns(void) { return now_ns(); }

VRXSIM_API uint32_t vrxsim_call_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<uint32_t>(s.log.size());
}

VRXSIM_API int32_t vrxsim_get_call(uint32_t index, vrxsim_call* out) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // An index past the end leaves *out untouched.
  if (index >= s.log.size()) return -1;
  *out = s.log[index];
  return 0;
}

VRXSIM_API void vrxsim_get_registers(uint32_t handle,
                                     uint8_t out[VRXSIM_REGISTERS]) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Indexing creates the entry for a handle not seen before, so even this getter can change the
  // state and needs the lock.
  const RegisterFile& chip = s.chips[handle];
  std::memcpy(out, chip.data(), chip.size());
}

VRXSIM_API void vrxsim_set_registers(uint32_t handle,
                                     const uint8_t in[VRXSIM_REGISTERS]) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  RegisterFile& chip = s.chips[handle];
  std::memcpy(chip.data(), in, chip.size());
}

VRXSIM_API void vrxsim_fail_call(uint32_t nth, uint32_t status) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // nth counts from the next call, which is 1. A second request for the same call replaces the
  // first.
  s.pending_failures[s.calls_seen + nth] = status;
}

VRXSIM_API uint32_t vrxsim_deviation_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.deviations;
}

VRXSIM_API const char* vrxsim_last_deviation(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The pointer leads into the State's own string and outlives the lock: copy the text before
  // another deviation or a reset changes it.
  return s.last_deviation.c_str();
}

}  // extern "C"
