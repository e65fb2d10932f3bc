#pragma once
// Waits seen from the simulated chip's timestamps. Only lower bounds are
// checked: how close a wait comes to its length is a benchmark's business.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/vrx5120_sim.h"

namespace vrxtest {

inline constexpr std::int64_t kNsPerMs = 1000000;

// After call i, the next call (after the last call: the export's return,
// taken with vrxsim_now_ns() as soon as it returned) came at least
// waits_ms[i] later.
inline void expect_waits_after_calls(const std::vector<vrxsim_call>& calls,
                                     const std::vector<std::int64_t>& waits_ms,
                                     std::uint64_t returned_ns) {
  ASSERT_EQ(calls.size(), waits_ms.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::uint64_t next =
        i + 1 < calls.size() ? calls[i + 1].entry_ns : returned_ns;
    const std::int64_t gap = static_cast<std::int64_t>(next) -
                             static_cast<std::int64_t>(calls[i].exit_ns);
    EXPECT_GE(gap, waits_ms[i] * kNsPerMs) << "wait after call " << i + 1;
  }
}

}  // namespace vrxtest
