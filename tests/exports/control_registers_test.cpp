// COMMon, TXCFG, PLLCFG through the exports: bytes on the wire, output
// records, limited fields written back, records at guard pages.
#include <cstring>

#include "support/guarded_record.h"
#include "support/sim_test.h"

namespace vrxtest {
namespace {

struct CommonCase {
  const char* what;
  STCOMMon in;
  std::uint8_t sent;
};

// Each case sets the eight flags in order from bit 7 down to bit 0 and names the one byte they
// must pack into.
class CommonTest : public SimTest,
                   public testing::WithParamInterface<CommonCase> {};

TEST_P(CommonTest, SendsPackedByteAndNeverWritesItsInput) {
  const CommonCase& c = GetParam();
  GuardedRecord<STCOMMon> in(c.in);
  // Protected before the call, since an export that stored the same values back would get past the
  // memcmp below.
  in.read_only();
  GuardedRecord<OUTCOMMon> out;

  EXPECT_EQ(COMMon(kHandle, in.get(), out.get()), 0);

  // Compares the whole wire log, so an extra transfer fails too. Command 0x00 is a write of one
  // data byte to register 0x00: the length field holds the count minus one.
  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x00, c.sent}}));
  EXPECT_EQ(out->command, 0x00);
  EXPECT_EQ(out->bits7_0, c.sent);
  EXPECT_EQ(std::memcmp(in.get(), &c.in, sizeof c.in), 0);
  EXPECT_TRUE(out.canary_intact());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommonTest,
    testing::Values(
        CommonCase{"all_ones", {1, 1, 1, 1, 1, 1, 1, 1}, 0xff},
        CommonCase{"alternating", {1, 0, 1, 0, 1, 0, 1, 0}, 0xaa},
        CommonCase{"all_zero", {}, 0x00},
        CommonCase{
            "b2_sent_by_the_block_export", {0, 0, 0, 0, 0, 1, 0, 0}, 0x04},
        // A flag of 2 at bit 7 lands above the byte; 3 at bit 6 sets 7 and 6.
        CommonCase{"flag_2_at_bit_7_dropped", {2, 0, 0, 0, 0, 0, 0, 0}, 0x00},
        CommonCase{"flag_3_at_bit_6", {0, 3, 0, 0, 0, 0, 0, 0}, 0xc0}),
    CaseName{});

// The last two members are the limited fields as the caller must find them in its own record after
// the call.
struct TxCase {
  const char* what;
  STTXCFG in;
  std::uint8_t sent;
  std::uint8_t b4_2_after;
  std::uint8_t b1_0_after;
};

class TxCfgTest : public SimTest, public testing::WithParamInterface<TxCase> {};

TEST_P(TxCfgTest, LimitsWritesBackAndSends) {
  const TxCase& c = GetParam();
  GuardedRecord<STTXCFG> in(c.in);
  GuardedRecord<OUTTXCFG> out;

  EXPECT_EQ(TXCFG(kHandle, in.get(), out.get()), 0);

  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x01, c.sent}}));
  EXPECT_EQ(out->command, 0x01);
  EXPECT_EQ(out->bits7_0, c.sent);
  // Starts from the input and replaces only the two limited fields, so the comparison also catches
  // a change to a flag, such as a 3 being reduced to 1.
  STTXCFG expected = c.in;
  expected.b4_2 = c.b4_2_after;
  expected.b1_0 = c.b1_0_after;
  const STTXCFG after = in.value();
  EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
  EXPECT_TRUE(in.canary_intact());
  EXPECT_TRUE(out.canary_intact());
}

// Both limits are tested at the maximum and one above. b4_2 stops at 4 although three bits could
// hold 7: 5 becomes 4, and 4 << 2 is 0x10. Flags are shifted without a mask, so 3 << 6 gives 0xc0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TxCfgTest,
    testing::Values(TxCase{"worked_example", {1, 0, 1, 9, 7}, 0xb3, 4, 3},
                    TxCase{"b4_2_at_maximum", {0, 0, 0, 4, 0}, 0x10, 4, 0},
                    TxCase{"b4_2_just_above", {0, 0, 0, 5, 0}, 0x10, 4, 0},
                    TxCase{"b4_2_255", {0, 0, 0, 255, 0}, 0x10, 4, 0},
                    TxCase{"b1_0_at_maximum", {0, 0, 0, 0, 3}, 0x03, 0, 3},
                    TxCase{"b1_0_just_above", {0, 0, 0, 0, 4}, 0x03, 0, 3},
                    TxCase{"flag_3_at_bit_6", {0, 3, 0, 0, 0}, 0xc0, 0, 0}),
    CaseName{});

struct PllCase {
  const char* what;
  STPLLCFG in;
  std::uint8_t sent;
  std::uint8_t b4_3_after;
  std::uint8_t b2_1_after;
};

class PllCfgTest : public SimTest,
                   public testing::WithParamInterface<PllCase> {};

// Same pattern as the TXCFG test, for register 0x02 and its own two limited fields.
TEST_P(PllCfgTest, LimitsWritesBackAndSends) {
  const PllCase& c = GetParam();
  GuardedRecord<STPLLCFG> in(c.in);
  GuardedRecord<OUTPLLCFG> out;

  EXPECT_EQ(PLLCFG(kHandle, in.get(), out.get()), 0);

  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x02, c.sent}}));
  EXPECT_EQ(out->command, 0x02);
  EXPECT_EQ(out->bits7_0, c.sent);
  STPLLCFG expected = c.in;
  expected.b4_3 = c.b4_3_after;
  expected.b2_1 = c.b2_1_after;
  const STPLLCFG after = in.value();
  EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
  EXPECT_TRUE(in.canary_intact());
}

// The record order is not the bit order: the third value is bit 0, followed by b4_3 and b2_1, both
// limited to 2. In the first case 3 and 200 become 2 and 2, so the byte is 0x80 | 0x20 | 2 << 3 |
// 2 << 1 | 1 = 0xb5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PllCfgTest,
    testing::Values(
        PllCase{"worked_example_limited", {1, 1, 1, 3, 200}, 0xb5, 2, 2},
        PllCase{"worked_example_in_range", {0, 0, 1, 1, 1}, 0x0b, 1, 1},
        PllCase{"both_fields_at_maximum", {0, 0, 0, 2, 2}, 0x14, 2, 2},
        PllCase{"both_fields_just_above", {0, 0, 0, 3, 3}, 0x14, 2, 2},
        // Bit 6 has no field, but a 2 in b5 reaches it.
        PllCase{"b5_2_sets_bit_6", {0, 2, 0, 0, 0}, 0x40, 0, 0}),
    CaseName{});

}  // namespace
}  // namespace vrxtest
