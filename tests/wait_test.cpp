// The library's one wait never ends before the time asked. (How close it
// comes is measured in benchmarks, not asserted here.)
#include "bulk/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace vrxtest {
namespace {

using Clock = std::chrono::steady_clock;

class WaitLowerBound : public testing::TestWithParam<std::uint32_t> {};

void expect_never_early(void (*wait)(std::uint32_t) noexcept,
                        std::uint32_t ms) {
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = Clock::now();
    wait(ms);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(ms)) << "repeat " << repeat;
  }
}

// Short waits, below and around the 15.6 ms Windows tick, are the ones a
// tick-based sleep ends early or rounds.
TEST_P(WaitLowerBound, NeverEndsEarly) {
  expect_never_early(vrx::bulk::wait_ms, GetParam());
}

#ifdef _WIN32
TEST_P(WaitLowerBound, NeverEndsEarlyOnPlainTimer) {
  expect_never_early(vrx::bulk::wait_ms_on_plain_timer, GetParam());
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Milliseconds, WaitLowerBound,
    testing::Values(1u, 2u, 5u, 15u, 16u, 17u, 40u),
    [](const testing::TestParamInfo<std::uint32_t>& param) {
      return std::to_string(param.param) + "ms";
    });

}  // namespace
}  // namespace vrxtest
