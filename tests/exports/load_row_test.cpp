// load_excel: the row's two bytes go out unchanged as one write, the echo is
// filled whatever happens, and 150 ms pass after the transfer.
#include "support/guarded_record.h"
#include "support/sim_test.h"
#include "support/waits.h"

namespace vrxtest {
namespace {

struct RowCase {
  const char* what;
  VRX_5120 row;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what; }

class LoadExcelTest : public SimTest,
                      public testing::WithParamInterface<RowCase> {};

TEST_P(LoadExcelTest, SendsTheRowUnchangedAndEchoesIt) {
  const RowCase& c = GetParam();
  GuardedRecord<VRX_5120> row(c.row);
  row.read_only();
  GuardedRecord<ADDVAL> echo;

  EXPECT_EQ(load_excel(kHandle, row.get(), echo.get()), 0);
  const std::uint64_t returned_ns = vrxsim_now_ns();

  const auto calls = sim_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, VRXSIM_WRITE);
  EXPECT_EQ(wire_bytes(calls[0]), (WireBytes{c.row.address, c.row.value}));
  // Read by value (+): the 16-bit field of the packed record at the guard
  // page lies at an odd address, where a reference to it is undefined.
  EXPECT_EQ(+echo->address, c.row.address);  // zero-extended, never negative
  EXPECT_EQ(echo->value, c.row.value);
  EXPECT_TRUE(echo.canary_intact());
  expect_waits_after_calls(calls, {150}, returned_ns);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadExcelTest,
    testing::Values(RowCase{"plain_write", {0x01, 0x5a}},
                    // The length field announces three bytes; one is sent.
                    RowCase{"length_field_ignored", {0x4b, 0x12}},
                    // The read flag is set, yet it is sent as a write.
                    RowCase{"read_flag_sent_as_write", {0x85, 0x00}},
                    RowCase{"address_255_not_sign_extended", {0xff, 0x80}}),
    CaseName{});

TEST_F(SimTest, LoadExcelReportsAFailedTransferAfterEchoAndWait) {
  GuardedRecord<VRX_5120> row(VRX_5120{0x01, 0x5a});
  row.read_only();
  GuardedRecord<ADDVAL> echo;
  vrxsim_fail_call(1, 3);

  EXPECT_EQ(load_excel(kHandle, row.get(), echo.get()), 3);
  const std::uint64_t returned_ns = vrxsim_now_ns();

  EXPECT_EQ(+echo->address, 0x01);
  EXPECT_EQ(echo->value, 0x5a);
  expect_waits_after_calls(sim_calls(), {150}, returned_ns);
}

}  // namespace
}  // namespace vrxtest
