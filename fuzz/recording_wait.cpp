#include "fuzz/recording_wait.h"

#include <array>

#include "bulk/wait.h"
#include "sim/vrx5120_sim.h"

namespace vrxfuzz {

namespace {
// More than any export asks for (read_reg: 27); extra waits are counted but
// not stored, so a runaway loop still shows as a wrong count.
std::array<RecordedWait, 64> waits;
std::size_t wait_count = 0;
WaitHook wait_hook = nullptr;
}  // namespace

void clear_waits() { wait_count = 0; }

std::span<const RecordedWait> recorded_waits() {
  return {waits.data(), wait_count};
}

void set_wait_hook(WaitHook hook) { wait_hook = hook; }

}  // namespace vrxfuzz

namespace vrx::bulk {

void wait_ms(std::uint32_t milliseconds) noexcept {
  using namespace vrxfuzz;
  const std::size_t index = wait_count;
  if (wait_count < waits.size()) {
    waits[wait_count++] = {milliseconds, vrxsim_call_count()};
  }
  if (wait_hook != nullptr) wait_hook(index);
}

}  // namespace vrx::bulk
