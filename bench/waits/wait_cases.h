#pragma once
// The exports that wait, as the wait benchmark (Google Benchmark, Linux) and
// the waits' timing program (plain, also built for Windows) time them
// against the simulated chip: each call's time over the time it must wait at
// least, and the processor time its thread used meanwhile.
#include <cstdint>
#include <span>

namespace vrxbench {

struct WaitCase {
  const char* name;
  double mandated_ms;
  int calls;
  double aim;  // the median ratio aimed at (under wine for Windows)
  std::int32_t (*call)();
};

// write_reg, read_reg with read_all 1, load_excel.
std::span<const WaitCase> wait_cases();

// The CPU share aimed at: the calling thread's processor time over the
// call's time, which bounds the share spent spinning.
inline constexpr double kCpuShareAim = 0.10;

struct WaitTiming {
  double seconds;
  double cpu_seconds;  // of the calling thread
  double ratio;        // seconds over the mandated time
};

// One call of the case, on a freshly reset simulated chip.
WaitTiming time_call(const WaitCase& c);

}  // namespace vrxbench
