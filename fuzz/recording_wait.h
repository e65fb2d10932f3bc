#pragma once
// The fuzz build's stand-in for the library's wait: it returns at once and
// records what was asked, and after how many FTCSPI calls, so that a fuzz
// run checks the sequence of waits instead of sleeping through it.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vrxfuzz {

struct RecordedWait {
  std::uint32_t milliseconds;
  std::uint32_t calls_before;  // FTCSPI calls the chip had seen by then
};

void clear_waits();
std::span<const RecordedWait> recorded_waits();

// Called at each wait with its index in the call, after it is recorded.
using WaitHook = void (*)(std::size_t index);
void set_wait_hook(WaitHook hook);

}  // namespace vrxfuzz
