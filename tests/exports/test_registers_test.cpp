// DAC_Current and minus: each data byte packed unmasked and unlimited, the
// six transfers in register order, input records never written.
#include <array>
#include <vector>

#include "support/guarded_record.h"
#include "support/sim_test.h"

namespace vrxtest {
namespace {

// One record for each pointer argument of DAC_Current, in argument order. Value-initialising it
// with {} zeroes every field, which the case builders below rely on.
struct TestRecords {
  PLLTest pll;
  DACTest0 dac0;
  DACTest1 dac1;
  DACTest2 dac2;
  DACTest3 dac3;
  Functional_test functional;
};

struct DacCurrentCase {
  const char* what;
  TestRecords in;
  // Data bytes for registers 0x10, 0x11, 0x12, 0x13, 0x14, 0x19.
  std::array<std::uint8_t, 6> sent;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DacCurrentCase& c, std::ostream* os) { *os << c.what; }

class DacCurrentTest : public SimTest,
                       public testing::WithParamInterface<DacCurrentCase> {};

// Each record gets its own guarded copy, made read-only before the call, so a write to any of the
// six inputs faults instead of passing unnoticed.
TEST_P(DacCurrentTest, SendsSixRegistersInOrder) {
  const DacCurrentCase& c = GetParam();
  GuardedRecord<PLLTest> pll(c.in.pll);
  GuardedRecord<DACTest0> dac0(c.in.dac0);
  GuardedRecord<DACTest1> dac1(c.in.dac1);
  GuardedRecord<DACTest2> dac2(c.in.dac2);
  GuardedRecord<DACTest3> dac3(c.in.dac3);
  GuardedRecord<Functional_test> functional(c.in.functional);
  pll.read_only();
  dac0.read_only();
  dac1.read_only();
  dac2.read_only();
  dac3.read_only();
  functional.read_only();

  EXPECT_EQ(DAC_Current(kHandle, pll.get(), dac0.get(), dac1.get(), dac2.get(),
                        dac3.get(), functional.get()),
            0);

  // Index i here pairs with c.sent[i], so both arrays must keep the same order. The addresses are
  // not contiguous: 0x19 follows 0x14.
  const std::array<std::uint8_t, 6> commands = {0x10, 0x11, 0x12,
                                                0x13, 0x14, 0x19};
  std::vector<WireBytes> expected;
  for (std::size_t i = 0; i < commands.size(); ++i)
    expected.push_back({commands[i], c.sent[i]});
  // Comparing the whole list checks the number of transfers and their order as well as the bytes.
  EXPECT_EQ(sim_wire(), expected);
}

// One register kind per table. DACTest0/1 and DACTest2/3 share a layout, so
// each case of those goes into both registers of its pair.
DacCurrentCase pll_case(const char* what, PLLTest pll, std::uint8_t sent) {
  // The other five records stay zero and must each send 0, so a bit that strays into another
  // register fails the case.
  TestRecords in{};
  in.pll = pll;
  return {what, in, {sent, 0, 0, 0, 0, 0}};
}
// The same record and the same expected byte go to registers 0x11 and 0x12, so both must pack
// alike.
DacCurrentCase dac01_case(const char* what, DACTest01 dac, std::uint8_t sent) {
  TestRecords in{};
  in.dac0 = dac;
  in.dac1 = dac;
  return {what, in, {0, sent, sent, 0, 0, 0}};
}
// Here the pair is registers 0x13 and 0x14.
DacCurrentCase dac23_case(const char* what, DACTest23 dac, std::uint8_t sent) {
  TestRecords in{};
  in.dac2 = dac;
  in.dac3 = dac;
  return {what, in, {0, 0, 0, sent, sent, 0}};
}
DacCurrentCase functional_case(const char* what, Functional_test functional,
                               std::uint8_t sent) {
  TestRecords in{};
  in.functional = functional;
  return {what, in, {0, 0, 0, 0, 0, sent}};
}

INSTANTIATE_TEST_SUITE_P(
    Order, DacCurrentTest,
    testing::Values(
        DacCurrentCase{"all_zero", {}, {0, 0, 0, 0, 0, 0}},
        // Different bytes everywhere, so a swapped record or register shows.
        DacCurrentCase{"each_record_to_its_register",
                       {{1, 0}, {0x01}, {0x02}, {1, 0}, {0, 1}, {0, 0, 0, 5}},
                       {0x80, 0x02, 0x04, 0x20, 0x02, 0x05}}),
    CaseName{});

// The fields are shifted by 7 and 6 and the result is cut to a byte. A 2 in the second gives 2 <<
// 6 = 0x80, spilling into its neighbour's bit, while a 2 in the first gives 0x100, which leaves
// 0x00.
INSTANTIATE_TEST_SUITE_P(
    PllTest, DacCurrentTest,
    testing::Values(pll_case("b7_b6", {1, 1}, 0xc0),
                    pll_case("b6_2_to_bit_7", {0, 2}, 0x80),
                    pll_case("b7_2_dropped", {2, 0}, 0x00)),
    CaseName{});

// The value moves up one bit and bit 0 stays clear: 0xff << 1 is 0x1fe, sent as 0xfe.
INSTANTIATE_TEST_SUITE_P(
    DacTest01, DacCurrentTest,
    testing::Values(dac01_case("value_0x7f", {0x7f}, 0xfe),
                    dac01_case("value_bit_7_dropped", {0x80}, 0x00),
                    dac01_case("value_0xff", {0xff}, 0xfe)),
    CaseName{});

// The shifts are 5 and 1, so {5, 3} gives 0xa0 | 0x06 = 0xa6. Too large a value is not limited: 8
// << 5 is 0x100 and vanishes, 16 << 1 is 0x20 and lands in the first field's lowest bit.
INSTANTIATE_TEST_SUITE_P(
    DacTest23, DacCurrentTest,
    testing::Values(dac23_case("all_ones", {7, 15}, 0xfe),
                    dac23_case("b7_5_5_b4_1_3", {5, 3}, 0xa6),
                    dac23_case("b7_5_8_dropped", {8, 0}, 0x00),
                    dac23_case("b4_1_16_to_bit_5", {0, 16}, 0x20)),
    CaseName{});

// In the mixed case 1 << 6, 1 << 4 and 0x0a combine to 0x5a. The last field is not masked to four
// bits, so 0x1f sets bit 4 although the third field is 0.
INSTANTIATE_TEST_SUITE_P(
    FunctionalTest, DacCurrentTest,
    testing::Values(functional_case("mixed", {1, 0, 1, 0x0a}, 0x5a),
                    functional_case("b3_0_0x1f_sets_bit_4", {0, 0, 0, 0x1f},
                                    0x1f),
                    functional_case("b6_2_to_bit_7", {2, 0, 0, 0}, 0x80)),
    CaseName{});

// The first of six transfers fails. Its code becomes the result, yet the other five still run; the
// count of 6 includes the failed one.
TEST_F(SimTest, DacCurrentFailureAtRegister0x10StopsNothing) {
  const TestRecords in{};
  vrxsim_fail_call(1, 0x0c);
  EXPECT_EQ(DAC_Current(kHandle, &in.pll, &in.dac0, &in.dac1, &in.dac2,
                        &in.dac3, &in.functional),
            0x0c);
  EXPECT_EQ(sim_calls().size(), 6u);
}

struct MinusCase {
  const char* what;
  name in;
  std::uint8_t sent;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MinusCase.
void PrintTo(const MinusCase& c, std::ostream* os) { *os << c.what; }

class MinusTest : public SimTest,
                  public testing::WithParamInterface<MinusCase> {};

TEST_P(MinusTest, SendsRegister0x0f) {
  const MinusCase& c = GetParam();
  GuardedRecord<name> in(c.in);
  in.read_only();

  EXPECT_EQ(minus(kHandle, in.get()), 0);

  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x0f, c.sent}}));
}

// The first field goes to bit 1 and the second to bit 0. Without a mask, a 2 in the first becomes
// 2 << 1 = 0x04, a bit that neither field owns.
INSTANTIATE_TEST_SUITE_P(Cases, MinusTest,
                         testing::Values(MinusCase{"both", {1, 1}, 0x03},
                                         MinusCase{"b1", {1, 0}, 0x02},
                                         MinusCase{
                                             "b1_2_to_bit_2", {2, 0}, 0x04},
                                         MinusCase{"all_zero", {0, 0}, 0x00}),
                         CaseName{});

// The simulator's code 5 comes back unchanged, and the failed transfer is still recorded with both
// its bytes.
TEST_F(SimTest, MinusReportsAFailedTransfer) {
  const name in{1, 1};
  vrxsim_fail_call(1, 5);
  EXPECT_EQ(minus(kHandle, &in), 5);
  EXPECT_EQ(sim_wire(), (std::vector<WireBytes>{{0x0f, 0x03}}));
}

}  // namespace
}  // namespace vrxtest
