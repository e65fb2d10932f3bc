// Calls from two threads at once, on two handles and on one: each call works
// only on its own records and buffers, so every transfer carries the bytes
// of its own thread's record. The tsan preset runs this under
// ThreadSanitizer, which reports any data race inside the library (the
// simulated chip locks its own state).
#include <atomic>
#include <thread>
#include <vector>

#include "support/sim_test.h"

namespace vrxtest {
namespace {

constexpr std::size_t kRounds = 2000;

struct Channel {
  std::uint8_t command;
  std::uint8_t first_register;  // of the three the run writes, highest first
  int32_t(VRX5120_CALL* configure)(uint32_t, STDAC_CFG*, OUTDAC_CFG*);
};
constexpr Channel kChannelA{0x4b, 0x0b, DAC_A_CFG};
constexpr Channel kChannelB{0x4e, 0x0e, DAC_B_CFG};

// One thread's work: a new record each round, its output records kept, then
// its last bytes read back from the chip.
struct Worker {
  std::uint32_t handle;
  Channel channel;
  std::uint8_t seed;
  std::vector<OUTDAC_CFG> sent = std::vector<OUTDAC_CFG>(kRounds);
  int failures = 0;

  void run(const std::atomic<bool>& go) {
    while (!go.load()) std::this_thread::yield();
    for (std::size_t round = 0; round < kRounds; ++round) {
      const auto n = static_cast<std::uint8_t>(seed + round);
      STDAC_CFG cfg{n & 1, (n >> 1) & 1, static_cast<std::uint8_t>(n % 16),
                    static_cast<std::uint8_t>(n % 64),
                    static_cast<std::uint16_t>(n * 7)};
      if (channel.configure(handle, &cfg, &sent[round]) != 0) ++failures;
    }
    const OUTDAC_CFG& last = sent.back();
    const std::uint8_t bytes[3] = {last.bits23_16, last.bits15_8, last.bits7_0};
    for (std::uint8_t i = 0; i < 3; ++i) {
      readVRX_5120 value{};
      const auto address =
          static_cast<std::uint8_t>(channel.first_register - i);
      if (read_reg(handle, address, &value, 0, nullptr) != 0 ||
          value.value != bytes[i])
        ++failures;
    }
  }

  // The chip saw this worker's transfers, in its order, with its bytes.
  void expect_on_the_wire() const {
    std::vector<WireBytes> want;
    for (const OUTDAC_CFG& out : sent)
      want.push_back({out.command, out.bits23_16, out.bits15_8, out.bits7_0});
    std::vector<WireBytes> got;
    for (const vrxsim_call& call : sim_calls())
      if (call.handle == handle && call.control_byte == channel.command)
        got.push_back(wire_bytes(call));
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(got == want) << "transfers of handle " << handle << " command "
                             << int{channel.command};
  }
};

void run_together(Worker& first, Worker& second) {
  std::atomic<bool> go{false};
  std::thread t1([&] { first.run(go); });
  std::thread t2([&] { second.run(go); });
  go = true;
  t1.join();
  t2.join();
}

TEST_F(SimTest, TwoThreadsOnTwoHandlesKeepTheirOwnRecordsAndChips) {
  Worker first{kHandle, kChannelA, 1};
  Worker second{kHandle + 1, kChannelA, 101};
  run_together(first, second);
  first.expect_on_the_wire();
  second.expect_on_the_wire();
}

TEST_F(SimTest, TwoThreadsOnOneHandleKeepTheirOwnRecordsAndBuffers) {
  Worker a{kHandle, kChannelA, 3};
  Worker b{kHandle, kChannelB, 77};
  run_together(a, b);
  a.expect_on_the_wire();
  b.expect_on_the_wire();
}

}  // namespace
}  // namespace vrxtest
