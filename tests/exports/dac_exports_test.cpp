// DAC_x_CFG and DAC_x_AUX through the exports, every case through channel A
// and channel B (only the command byte differs): the record after the call
// byte for byte, the output record, the wire, and no byte touched outside the
// records (guard page behind, canary in front).
#include <array>
#include <string>
#include <tuple>

#include "support/guarded_record.h"
#include "support/record_bytes.h"
#include "support/sim_test.h"

namespace vrxtest {
namespace {

using CfgExport = std::int32_t(VRX5120_CALL*)(std::uint32_t, STDAC_CFG*,
                                              OUTDAC_CFG*);
using AuxExport = std::int32_t(VRX5120_CALL*)(std::uint32_t, STDAC_AUX*,
                                              OUTDAC_AUX*);

template <typename Export>
struct Channel {
  const char* what;
  Export send;
  std::uint8_t command;
};

const std::array kCfgChannels{Channel<CfgExport>{"A", DAC_A_CFG, 0x4b},
                              Channel<CfgExport>{"B", DAC_B_CFG, 0x4e}};
const std::array kAuxChannels{Channel<AuxExport>{"A", DAC_A_AUX, 0x3b},
                              Channel<AuxExport>{"B", DAC_B_AUX, 0x3d}};

// Names a (case, channel) pair.
struct CaseAndChannelName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return std::string(std::get<0>(info.param).what) + "_" +
           std::get<1>(info.param).what;
  }
};

constexpr std::uint32_t kFailure = 0x13;
constexpr std::int32_t kFailureResult = 0x13;

// ---- Configuration run ------------------------------------------------

struct CfgCase {
  const char* what;
  STDAC_CFG in;
  STDAC_CFG after;
  std::array<std::uint8_t, 3> sent;
};

// Limit cases carry non-zero neighbours, so a write-back wider than its
// field would show in the record.
const std::array kCfgCases{
    CfgCase{"worked_example_in_range",
            {1, 0, 0x9, 0x15, 0x5a5},
            {1, 0, 0x9, 0x15, 0x5a5},
            {0x96, 0x55, 0xa5}},
    CfgCase{"worked_example_limited",
            {0, 1, 0x20, 0x41, 0x900},
            {0, 1, 0xf, 0x41, 0x7ff},
            {0xdf, 0xc1, 0x7f}},
    CfgCase{"split_0xf_kept",
            {0, 0, 0xf, 0x2a, 0x123},
            {0, 0, 0xf, 0x2a, 0x123},
            {0xc4, 0xea, 0x23}},
    CfgCase{"split_0x10_limited",
            {0, 0, 0x10, 0x2a, 0x123},
            {0, 0, 0xf, 0x2a, 0x123},
            {0xc4, 0xea, 0x23}},
    CfgCase{"split_0xff_limited",
            {0, 0, 0xff, 0x2a, 0x123},
            {0, 0, 0xf, 0x2a, 0x123},
            {0xc4, 0xea, 0x23}},
    CfgCase{"wide_0x7ff_kept",
            {0, 0, 0x5, 0x2a, 0x7ff},
            {0, 0, 0x5, 0x2a, 0x7ff},
            {0x5f, 0x6a, 0x3f}},
    // Register bit 21 is never set: 0x800 and above become 0x7ff.
    CfgCase{"wide_0x800_limited",
            {0, 0, 0x5, 0x2a, 0x800},
            {0, 0, 0x5, 0x2a, 0x7ff},
            {0x5f, 0x6a, 0x3f}},
    CfgCase{"wide_0xffff_limited",
            {0, 0, 0x5, 0x2a, 0xffff},
            {0, 0, 0x5, 0x2a, 0x7ff},
            {0x5f, 0x6a, 0x3f}},
    CfgCase{"wide_0x3f_low_bits_only",
            {0, 0, 0, 0, 0x3f},
            {0, 0, 0, 0, 0x3f},
            {0x00, 0x00, 0x3f}},
    CfgCase{"wide_0x40_high_bits_only",
            {0, 0, 0, 0, 0x40},
            {0, 0, 0, 0, 0x40},
            {0x01, 0x00, 0x00}},
    // b13_8 is not limited: only its low six bits go out, the record keeps it.
    CfgCase{"b13_8_0x40_kept_sends_0",
            {0, 0, 0, 0x40, 0},
            {0, 0, 0, 0x40, 0},
            {0x00, 0x00, 0x00}},
    CfgCase{"b13_8_0x7f_kept_sends_0x3f",
            {0, 0, 0, 0x7f, 0},
            {0, 0, 0, 0x7f, 0},
            {0x00, 0x3f, 0x00}},
    // 2 at bit 7 leaves the byte; 3 at bit 6 sets bits 7 and 6.
    CfgCase{
        "unmasked_flags", {2, 3, 0, 0, 0}, {2, 3, 0, 0, 0}, {0x00, 0x00, 0xc0}},
};

using CfgParam = std::tuple<CfgCase, Channel<CfgExport>>;

class DacCfgTest : public SimTest,
                   public testing::WithParamInterface<CfgParam> {};

TEST_P(DacCfgTest, LimitsWritesBackAndSends) {
  const auto& [c, channel] = GetParam();
  GuardedRecord<STDAC_CFG> in(c.in);
  GuardedRecord<OUTDAC_CFG> out;

  EXPECT_EQ(channel.send(kHandle, in.get(), out.get()), VRX5120_OK);

  const WireBytes sent{channel.command, c.sent[0], c.sent[1], c.sent[2]};
  EXPECT_EQ(bytes_of(in.value()), bytes_of(c.after));
  EXPECT_EQ(bytes_of(out.value()), sent);
  EXPECT_EQ(sim_wire(), std::vector<WireBytes>{sent});
  EXPECT_TRUE(in.canary_intact());
  EXPECT_TRUE(out.canary_intact());
}

INSTANTIATE_TEST_SUITE_P(Table, DacCfgTest,
                         testing::Combine(testing::ValuesIn(kCfgCases),
                                          testing::ValuesIn(kCfgChannels)),
                         CaseAndChannelName{});

class DacCfgFailureTest
    : public SimTest,
      public testing::WithParamInterface<Channel<CfgExport>> {};

TEST_P(DacCfgFailureTest, StillLimitsAndFillsOutput) {
  const Channel<CfgExport>& channel = GetParam();
  vrxsim_fail_call(1, kFailure);
  STDAC_CFG in{0, 1, 0x20, 0x41, 0x900};
  OUTDAC_CFG out{};

  EXPECT_EQ(channel.send(kHandle, &in, &out), kFailureResult);

  const STDAC_CFG limited{0, 1, 0xf, 0x41, 0x7ff};
  EXPECT_EQ(bytes_of(in), bytes_of(limited));
  EXPECT_EQ(bytes_of(out), (WireBytes{channel.command, 0xdf, 0xc1, 0x7f}));
}

INSTANTIATE_TEST_SUITE_P(Channels, DacCfgFailureTest,
                         testing::ValuesIn(kCfgChannels), CaseName{});

// ---- Auxiliary run ----------------------------------------------------

// Naturally aligned, the auxiliary record would be 8 bytes. The caller's
// record is 6, so at a guard page a whole-struct write-back would fault:
// only the 16-bit field may be stored.
struct NaturallyAlignedAux {
  std::int32_t b15;
  std::uint16_t b9_0;
};
static_assert(sizeof(NaturallyAlignedAux) == 8 && sizeof(STDAC_AUX) == 6);

struct AuxCase {
  const char* what;
  STDAC_AUX in;
  std::uint16_t b9_0_after;
  std::array<std::uint8_t, 2> sent;  // in sending order
};

const std::array kAuxCases{
    AuxCase{"worked_example_in_range", {1, 0x2d6}, 0x2d6, {0x82, 0xb5}},
    AuxCase{"worked_example_limited", {0, 0x400}, 0x3ff, {0x03, 0xff}},
    AuxCase{"b9_0_0x3ff_kept", {1, 0x3ff}, 0x3ff, {0x83, 0xff}},
    AuxCase{"b9_0_0xffff_limited", {1, 0xffff}, 0x3ff, {0x83, 0xff}},
    AuxCase{"b15_alone", {1, 0}, 0, {0x80, 0x00}},
    AuxCase{"flag_2_dropped", {2, 0x001}, 0x001, {0x01, 0x00}},
};

using AuxParam = std::tuple<AuxCase, Channel<AuxExport>>;

class DacAuxTest : public SimTest,
                   public testing::WithParamInterface<AuxParam> {};

TEST_P(DacAuxTest, LimitsWritesBackFieldOnlyAndSends) {
  const auto& [c, channel] = GetParam();
  GuardedRecord<STDAC_AUX> in(c.in);
  GuardedRecord<OUTDAC_AUX> out;

  EXPECT_EQ(channel.send(kHandle, in.get(), out.get()), VRX5120_OK);

  STDAC_AUX after = c.in;
  after.b9_0 = c.b9_0_after;
  EXPECT_EQ(bytes_of(in.value()), bytes_of(after));
  // The output record holds the data bytes in reverse sending order.
  EXPECT_EQ(bytes_of(out.value()),
            (WireBytes{channel.command, c.sent[1], c.sent[0]}));
  EXPECT_EQ(sim_wire(),
            (std::vector<WireBytes>{{channel.command, c.sent[0], c.sent[1]}}));
  EXPECT_TRUE(in.canary_intact());
  EXPECT_TRUE(out.canary_intact());
}

INSTANTIATE_TEST_SUITE_P(Table, DacAuxTest,
                         testing::Combine(testing::ValuesIn(kAuxCases),
                                          testing::ValuesIn(kAuxChannels)),
                         CaseAndChannelName{});

class DacAuxFailureTest
    : public SimTest,
      public testing::WithParamInterface<Channel<AuxExport>> {};

TEST_P(DacAuxFailureTest, StillLimitsAndFillsOutput) {
  const Channel<AuxExport>& channel = GetParam();
  vrxsim_fail_call(1, kFailure);
  STDAC_AUX in{0, 0x400};
  OUTDAC_AUX out{};

  EXPECT_EQ(channel.send(kHandle, &in, &out), kFailureResult);

  EXPECT_EQ(bytes_of(in), bytes_of(STDAC_AUX{0, 0x3ff}));
  EXPECT_EQ(bytes_of(out), (WireBytes{channel.command, 0xff, 0x03}));
}

INSTANTIATE_TEST_SUITE_P(Channels, DacAuxFailureTest,
                         testing::ValuesIn(kAuxChannels), CaseName{});

}  // namespace
}  // namespace vrxtest
