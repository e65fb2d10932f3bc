// FREQNCO and PHINCO through the exports: the tuning-word table on the wire
// and in OUTFREQNCO, the refused zero divisor, the phase word, and a failed
// transfer. Input records are read-only: neither export may write them.
#include "support/guarded_record.h"
#include "support/record_bytes.h"
#include "support/sim_test.h"
#include "tuning_word_cases.h"

namespace vrxtest {
namespace {

// Bits 4..0 address register 0x06, the top byte of the word, and bits 6..5 hold 3 for four data
// bytes.
constexpr std::uint8_t kFreqCommand = 0x66;
// Built the same way: register 0x08 with two data bytes.
constexpr std::uint8_t kPhaseCommand = 0x28;

// The five bytes expected both on the wire and in OUTFREQNCO, command byte first. Each cast keeps
// the low 8 bits of the shifted word, so 0x06666666 gives 66 06 66 66 66.
WireBytes tuning_bytes(std::uint32_t word) {
  return {kFreqCommand, static_cast<std::uint8_t>(word >> 24U),
          static_cast<std::uint8_t>(word >> 16U),
          static_cast<std::uint8_t>(word >> 8U),
          static_cast<std::uint8_t>(word)};
}

// Takes the frequency as unsigned bits, so a case can set bit 31. The explicit cast is needed
// because braces refuse a narrowing conversion from unsigned to signed.
STFREQNCO frequency_record(std::uint32_t bits) {
  return STFREQNCO{static_cast<std::int32_t>(bits)};
}

class FreqNcoTest : public SimTest,
                    public testing::WithParamInterface<TuningCase> {};

TEST_P(FreqNcoTest, SendsTuningWordMostSignificantByteFirst) {
  const TuningCase& c = GetParam();
  const STFREQNCO initial = frequency_record(c.frequency);
  GuardedRecord<STFREQNCO> in(initial);
  in.read_only();
  GuardedRecord<OUTFREQNCO> out;

  EXPECT_EQ(FREQNCO(kHandle, in.get(), c.clock, c.multiplier_code, out.get()),
            VRX5120_OK);

  // Comparing with a one-element list also proves that the whole word went out in a single
  // transfer.
  EXPECT_EQ(sim_wire(), std::vector<WireBytes>{tuning_bytes(c.word)});
  EXPECT_EQ(bytes_of(out.value()), tuning_bytes(c.word));
  EXPECT_EQ(bytes_of(in.value()), bytes_of(initial));
  EXPECT_TRUE(out.canary_intact());
}

INSTANTIATE_TEST_SUITE_P(Table, FreqNcoTest, testing::ValuesIn(kTuningCases),
                         CaseName{});

class ZeroDivisorTest : public SimTest,
                        public testing::WithParamInterface<ZeroDivisorCase> {};

// Dividing would fault the host; nothing is sent and no record is touched.
TEST_P(ZeroDivisorTest, IsRefusedWithoutTransferOrWrite) {
  const ZeroDivisorCase& c = GetParam();
  const STFREQNCO initial = frequency_record(10000000);
  GuardedRecord<STFREQNCO> in(initial);
  in.read_only();
  // Non-zero and all different, so a cleared, partly filled or reordered output would fail the
  // comparison below.
  const OUTFREQNCO pattern{0x5a, 0x5b, 0x5c, 0x5d, 0x5e};
  GuardedRecord<OUTFREQNCO> out(pattern);

  EXPECT_EQ(FREQNCO(kHandle, in.get(), c.clock, c.multiplier_code, out.get()),
            VRX5120_ZERO_CLOCK_DIVISOR);

  EXPECT_EQ(vrxsim_call_count(), 0u);
  EXPECT_EQ(bytes_of(out.value()), bytes_of(pattern));
  EXPECT_EQ(bytes_of(in.value()), bytes_of(initial));
  EXPECT_TRUE(out.canary_intact());
}

INSTANTIATE_TEST_SUITE_P(Table, ZeroDivisorTest,
                         testing::ValuesIn(kZeroDivisorCases), CaseName{});

struct PhaseCase {
  const char* what;
  std::uint16_t b15_0;
  std::uint8_t high;
  std::uint8_t low;
};

class PhiNcoTest : public SimTest,
                   public testing::WithParamInterface<PhaseCase> {};

// The command and both phase bytes travel in one transfer, and OUTPHINCO must hold the same three
// bytes.
TEST_P(PhiNcoTest, SendsPhaseWordHighByteFirst) {
  const PhaseCase& c = GetParam();
  const STPHINCO initial{c.b15_0};
  GuardedRecord<STPHINCO> in(initial);
  in.read_only();
  GuardedRecord<OUTPHINCO> out;

  EXPECT_EQ(PHINCO(kHandle, in.get(), out.get()), VRX5120_OK);

  const WireBytes sent{kPhaseCommand, c.high, c.low};
  EXPECT_EQ(sim_wire(), std::vector<WireBytes>{sent});
  EXPECT_EQ(bytes_of(out.value()), sent);
  EXPECT_EQ(bytes_of(in.value()), bytes_of(initial));
  EXPECT_TRUE(out.canary_intact());
}

// Only 0x1234 can reveal swapped bytes, since the other two words read the same either way round.
// They check the extremes of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhiNcoTest,
    testing::Values(PhaseCase{"distinct_bytes", 0x1234, 0x12, 0x34},
                    PhaseCase{"all_ones", 0xffff, 0xff, 0xff},
                    PhaseCase{"all_zero", 0x0000, 0x00, 0x00}),
    CaseName{});

// One value in two types: unsigned for the simulator, signed to match the export's result in
// EXPECT_EQ.
constexpr std::uint32_t kFailure = 0x13;
constexpr std::int32_t kFailureResult = 0x13;

TEST_F(SimTest, FreqNcoFailedTransferStillFillsOutput) {
  // Calls count from 1, so this fails the first transfer; it has to be set before the export runs.
  vrxsim_fail_call(1, kFailure);
  const STFREQNCO in{10000000};
  OUTFREQNCO out{};

  EXPECT_EQ(FREQNCO(kHandle, &in, 100000000, 1, &out), kFailureResult);

  // 0x06666666 is 107374182, which is 2^32 * 10000000 / (4 * 100000000) = 107374182.4 without its
  // fraction.
  EXPECT_EQ(bytes_of(out), tuning_bytes(0x06666666));
  EXPECT_EQ(sim_wire(), std::vector<WireBytes>{tuning_bytes(0x06666666)});
}

TEST_F(SimTest, PhiNcoFailedTransferStillFillsOutput) {
  vrxsim_fail_call(1, kFailure);
  const STPHINCO in{0x1234};
  // Starts zeroed, so the bytes checked below can only come from the call whose transfer failed.
  OUTPHINCO out{};

  EXPECT_EQ(PHINCO(kHandle, &in, &out), kFailureResult);

  EXPECT_EQ(bytes_of(out), (WireBytes{kPhaseCommand, 0x12, 0x34}));
}

}  // namespace
}  // namespace vrxtest
