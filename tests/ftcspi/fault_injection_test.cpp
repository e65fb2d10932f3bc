// Failed FTCSPI calls inside the exports with several transfers: every later
// transfer and wait still happens, records are filled as on success, and the
// result is the status of the first failure. (The fuzz target sweeps every
// position of write_reg too; here the 2.55 s call runs only twice.)
#include <cstring>
#include <string>
#include <vector>

#include "support/guarded_record.h"
#include "support/sim_test.h"
#include "support/waits.h"

namespace vrxtest {
namespace {

// Each call of `calls` carries the status armed for its position.
void expect_statuses(
    const std::vector<vrxsim_call>& calls,
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& failures) {
  // Armed positions count from 1 and the log from 0, hence the i + 1. A position with nothing
  // armed must show status 0, so a failure landing on the wrong transfer is caught as well. Only
  // logged calls are looked at, which is why the tests check the number of transfers separately.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    std::uint32_t want = 0;
    for (const auto& [nth, status] : failures)
      if (nth == i + 1) want = status;
    EXPECT_EQ(calls[i].status, want) << "transfer " << i + 1;
  }
}

struct Failures {
  std::string what;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;  // nth, status
  std::int32_t result;

  // Must run before the export under test, since the positions refer to the FTCSPI calls that the
  // export then makes.
  void arm() const {
    for (const auto& [nth, status] : calls) vrxsim_fail_call(nth, status);
  }
};

// One failure at each position, and with a second, later failure that must
// not win.
std::vector<Failures> each_position(std::uint32_t transfers,
                                    std::uint32_t base) {
  std::vector<Failures> cases;
  for (std::uint32_t nth = 1; nth <= transfers; ++nth) {
    // Adding the position keeps the statuses of a sweep distinct: with base 0x100, a failure at
    // transfer 3 is 0x103, so a wrong result also tells which transfer it came from.
    const auto status = base + nth;
    cases.push_back({"at_" + std::to_string(nth),
                     {{nth, status}},
                     static_cast<std::int32_t>(status)});
    // The last position has no later transfer to pair with, so n transfers give 2n - 1 cases: 11
    // for DAC_Current's six and 53 for read_reg's 27.
    if (nth < transfers)
      cases.push_back({"at_" + std::to_string(nth) + "_and_last",
                       {{nth, status}, {transfers, 0xdead}},
                       static_cast<std::int32_t>(status)});
  }
  return cases;
}

class DacCurrentFailure : public SimTest,
                          public testing::WithParamInterface<Failures> {};

TEST_P(DacCurrentFailure, AllSixTransfersRunAndFirstFailureIsReported) {
  const Failures& f = GetParam();
  f.arm();
  GuardedRecord<PLLTest> pll({1, 0});
  GuardedRecord<DACTest0> dac0({0x11});
  GuardedRecord<DACTest1> dac1({0x22});
  GuardedRecord<DACTest2> dac2({5, 3});
  GuardedRecord<DACTest3> dac3({7, 15});
  GuardedRecord<Functional_test> functional({1, 0, 1, 0x0a});

  EXPECT_EQ(DAC_Current(kHandle, pll.get(), dac0.get(), dac1.get(), dac2.get(),
                        dac3.get(), functional.get()),
            f.result);

  // The bytes are the same for each failure position. Two of them worked out: {5, 3} packs as 5 <<
  // 5 | 3 << 1 = 0xa6, and {1, 0, 1, 0x0a} as 0x40 | 0x10 | 0x0a = 0x5a.
  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x10, 0x80},
                                                {0x11, 0x22},
                                                {0x12, 0x44},
                                                {0x13, 0xa6},
                                                {0x14, 0xfe},
                                                {0x19, 0x5a}}));
  expect_statuses(sim_calls(), f.calls);
}

INSTANTIATE_TEST_SUITE_P(Positions, DacCurrentFailure,
                         testing::ValuesIn(each_position(6, 0x100)),
                         CaseName{});

class ReadAllFailure : public SimTest,
                       public testing::WithParamInterface<Failures> {};

// The failed read stores 0, every other byte is the register's, and every
// read is still followed by its 1 ms.
TEST_P(ReadAllFailure, AllReadsAndWaitsRunAndFirstFailureIsReported) {
  const Failures& f = GetParam();
  std::uint8_t registers[VRXSIM_REGISTERS];
  // Each register gets its own nonzero value, for example 0xdd in register 0x1d, so a stored 0 can
  // only stand for a failed read and a byte from the wrong register is noticed.
  for (std::uint8_t i = 0; i < VRXSIM_REGISTERS; ++i)
    registers[i] = static_cast<std::uint8_t>(0xc0 + i);
  vrxsim_set_registers(kHandle, registers);
  f.arm();
  // 0x55 is neither the 0 of a failed read nor the 0xdd of register 0x1d, so an output that was
  // never written fails the check.
  GuardedRecord<readVRX_5120> value({0x55});
  GuardedRecord<rdVRX_5120> all;

  EXPECT_EQ(read_reg(kHandle, 0x1d, value.get(), 1, all.get()), f.result);
  const std::uint64_t end_ns = vrxsim_now_ns();

  const auto calls = sim_calls();
  ASSERT_EQ(calls.size(), 27u);
  expect_statuses(calls, f.calls);
  // Works out the byte that call i should have stored. The low five bits of the control byte are
  // the register number, and a call with a nonzero status must have stored 0.
  const auto expected = [&](std::size_t i) -> std::uint8_t {
    return calls[i].status == 0 ? registers[calls[i].control_byte & 0x1f] : 0;
  };
  EXPECT_EQ(value->value, expected(0));
  // Call 0 was the single read into value, so offset i of the full read belongs to call i + 1.
  for (std::size_t i = 0; i < 26; ++i)
    EXPECT_EQ(all->registers[i], expected(i + 1)) << "offset " << i;
  EXPECT_TRUE(value.canary_intact());
  EXPECT_TRUE(all.canary_intact());
  expect_waits_after_calls(calls, std::vector<std::int64_t>(27, 1), end_ns);
}

INSTANTIATE_TEST_SUITE_P(Positions, ReadAllFailure,
                         testing::ValuesIn(each_position(27, 0x200)),
                         CaseName{});

class WriteRegFailure : public SimTest,
                        public testing::WithParamInterface<Failures> {};

TEST_P(WriteRegFailure, AllNineStepsAndWaitsRunAndFirstFailureIsReported) {
  const Failures& f = GetParam();
  f.arm();
  // Several inputs lie above their limits on purpose, so that the wire bytes and the write-back
  // checked below both depend on the limiting.
  GuardedRecord<STCOMMon> common({1, 1, 1, 1, 1, 1, 1, 1});
  GuardedRecord<STTXCFG> tx({0, 0, 0, 9, 7});
  GuardedRecord<STPLLCFG> pll({0, 0, 0, 3, 3});
  GuardedRecord<STFREQNCO> freq({0x12345678});
  GuardedRecord<STPHINCO> phase({0xabcd});
  GuardedRecord<STDAC_A_CFG> cfg_a({0, 1, 0x20, 0x41, 0x900});
  GuardedRecord<STDAC_B_CFG> cfg_b({0, 0, 0, 0x40, 0xffff});
  GuardedRecord<STDAC_A_AUX> aux_a({1, 0x2d6});
  GuardedRecord<STDAC_B_AUX> aux_b({0, 0x400});

  EXPECT_EQ(write_reg(kHandle, common.get(), tx.get(), pll.get(), freq.get(),
                      phase.get(), cfg_a.get(), cfg_b.get(), aux_a.get(),
                      aux_b.get()),
            f.result);
  const std::uint64_t end_ns = vrxsim_now_ns();

  // Worked bytes: tx limits 9 and 7 to 4 and 3, giving 4 << 2 | 3 = 0x13. In aux_a, 0x2d6 is split
  // into its upper eight bits, 0xb5, and its low two bits, 2, which join the flag in 0x82.
  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x00, 0xfb},
                                                {0x01, 0x13},
                                                {0x02, 0x14},
                                                {0x66, 0x12, 0x34, 0x56, 0x78},
                                                {0x28, 0xab, 0xcd},
                                                {0x4b, 0xe4, 0xff, 0x40},
                                                {0x4e, 0x3f, 0x3f, 0x3f},
                                                {0x3b, 0x82, 0xb5},
                                                {0x3d, 0x03, 0xff}}));
  const auto calls = sim_calls();
  expect_statuses(calls, f.calls);
  // The waits add up to 2550 ms. The end time is taken right after the export returns, so that the
  // wait after the ninth transfer can be checked too.
  expect_waits_after_calls(calls, {150, 150, 150, 600, 300, 300, 300, 300, 300},
                           end_ns);
  // Limits are written back whatever the transfers did.
  EXPECT_EQ(tx->b4_2, 4);
  EXPECT_EQ(pll->b2_1, 2);
  EXPECT_EQ(cfg_a->b13_8, 0x3f);
  EXPECT_EQ(+cfg_b->b21_16_5_0, 0xfff);  // by value: packed field
  EXPECT_EQ(+aux_b->b9_0, 0x3ff);
}

// The first case has a later failure that must not replace 0x11. The second fails at the very last
// transfer with the top bit set, so the result is negative and must keep its bit pattern.
INSTANTIATE_TEST_SUITE_P(
    Positions, WriteRegFailure,
    testing::Values(Failures{"first_and_sixth", {{1, 0x11}, {6, 0x66}}, 0x11},
                    Failures{"last",
                             {{9, 0x80000009u}},
                             static_cast<std::int32_t>(0x80000009u)}),
    CaseName{});

}  // namespace
}  // namespace vrxtest
