// write_reg: the nine runs in order with their bytes, the limits written
// back, the three places where it packs differently from the block exports,
// the settling waits, and failures that stop nothing. Each call lasts 2.55 s,
// so every case checks everything it can in one call.
#include <utility>
#include <vector>

#include "support/guarded_record.h"
#include "support/record_bytes.h"
#include "support/sim_test.h"
#include "support/waits.h"

namespace vrxtest {
namespace {

struct Configuration {
  STCOMMon common;
  STTXCFG txcfg;
  STPLLCFG pllcfg;
  STFREQNCO freqnco;
  STPHINCO phinco;
  STDAC_CFG dac_a_cfg;
  STDAC_CFG dac_b_cfg;
  STDAC_AUX dac_a_aux;
  STDAC_AUX dac_b_aux;
};

// The nine records at guard pages; the three that write_reg only reads are
// read-only, so a write into them faults.
class GuardedConfiguration {
 public:
  explicit GuardedConfiguration(const Configuration& c)
      : common_(c.common),
        txcfg_(c.txcfg),
        pllcfg_(c.pllcfg),
        freqnco_(c.freqnco),
        phinco_(c.phinco),
        dac_a_cfg_(c.dac_a_cfg),
        dac_b_cfg_(c.dac_b_cfg),
        dac_a_aux_(c.dac_a_aux),
        dac_b_aux_(c.dac_b_aux) {
    common_.read_only();
    freqnco_.read_only();
    phinco_.read_only();
  }

  std::int32_t write(std::uint32_t handle) {
    return write_reg(handle, common_.get(), txcfg_.get(), pllcfg_.get(),
                     freqnco_.get(), phinco_.get(), dac_a_cfg_.get(),
                     dac_b_cfg_.get(), dac_a_aux_.get(), dac_b_aux_.get());
  }

  Configuration value() const {
    return {common_.value(),    txcfg_.value(),     pllcfg_.value(),
            freqnco_.value(),   phinco_.value(),    dac_a_cfg_.value(),
            dac_b_cfg_.value(), dac_a_aux_.value(), dac_b_aux_.value()};
  }

  bool canaries_intact() const {
    return common_.canary_intact() && txcfg_.canary_intact() &&
           pllcfg_.canary_intact() && freqnco_.canary_intact() &&
           phinco_.canary_intact() && dac_a_cfg_.canary_intact() &&
           dac_b_cfg_.canary_intact() && dac_a_aux_.canary_intact() &&
           dac_b_aux_.canary_intact();
  }

 private:
  GuardedRecord<STCOMMon> common_;
  GuardedRecord<STTXCFG> txcfg_;
  GuardedRecord<STPLLCFG> pllcfg_;
  GuardedRecord<STFREQNCO> freqnco_;
  GuardedRecord<STPHINCO> phinco_;
  GuardedRecord<STDAC_CFG> dac_a_cfg_;
  GuardedRecord<STDAC_CFG> dac_b_cfg_;
  GuardedRecord<STDAC_AUX> dac_a_aux_;
  GuardedRecord<STDAC_AUX> dac_b_aux_;
};

template <typename T>
void expect_same(const T& got, const T& want, const char* record) {
  EXPECT_EQ(bytes_of(got), bytes_of(want)) << record;
}

void expect_same(const Configuration& got, const Configuration& want) {
  expect_same(got.common, want.common, "STCOMMon");
  expect_same(got.txcfg, want.txcfg, "STTXCFG");
  expect_same(got.pllcfg, want.pllcfg, "STPLLCFG");
  expect_same(got.freqnco, want.freqnco, "STFREQNCO");
  expect_same(got.phinco, want.phinco, "STPHINCO");
  expect_same(got.dac_a_cfg, want.dac_a_cfg, "STDAC_A_CFG");
  expect_same(got.dac_b_cfg, want.dac_b_cfg, "STDAC_B_CFG");
  expect_same(got.dac_a_aux, want.dac_a_aux, "STDAC_A_AUX");
  expect_same(got.dac_b_aux, want.dac_b_aux, "STDAC_B_AUX");
}

// Settling time after each of the nine transfers.
const std::vector<std::int64_t> kWaitsMs = {150, 150, 150, 600, 300,
                                            300, 300, 300, 300};

struct WriteCase {
  const char* what;
  Configuration in;
  Configuration after;
  std::vector<WireBytes> wire;
  // (nth FTCSPI call of the export, status it returns)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> failures;
  std::int32_t result;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class WriteRegTest : public SimTest,
                     public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteRegTest, SendsNineRunsInOrderWithTheirWaits) {
  const WriteCase& c = GetParam();
  GuardedConfiguration records(c.in);
  for (const auto& [nth, status] : c.failures) vrxsim_fail_call(nth, status);

  EXPECT_EQ(records.write(kHandle), c.result);
  const std::uint64_t returned_ns = vrxsim_now_ns();

  EXPECT_EQ(sim_wire(), c.wire);
  const auto calls = sim_calls();
  for (const vrxsim_call& call : calls) {
    EXPECT_EQ(call.kind, VRXSIM_WRITE);
    EXPECT_EQ(call.handle, kHandle);
  }
  expect_waits_after_calls(calls, kWaitsMs, returned_ns);
  expect_same(records.value(), c.after);
  EXPECT_TRUE(records.canaries_intact());
}

const Configuration kAllZero{};

const std::vector<WireBytes> kAllZeroWire = {
    {0x00, 0x00},
    {0x01, 0x00},
    {0x02, 0x00},
    {0x66, 0x00, 0x00, 0x00, 0x00},
    {0x28, 0x00, 0x00},
    {0x4b, 0x00, 0x00, 0x00},
    {0x4e, 0x00, 0x00, 0x00},
    {0x3b, 0x00, 0x00},
    {0x3d, 0x00, 0x00},
};

// Where write_reg packs differently from the block exports, and the limits
// that every step writes back.
const Configuration kDifferencesIn{
    .common = {0, 0, 0, 0, 0, 1, 0, 0},  // b2 alone: COMMon would send 0x04
    .txcfg = {1, 0, 1, 9, 7},
    .pllcfg = {1, 1, 1, 3, 200},
    .freqnco = {0x12345678},
    .phinco = {0x1234},
    .dac_a_cfg = {0, 0, 0, 0, 0xffff},
    .dac_b_cfg = {0, 1, 0x20, 0x41, 0x900},
    .dac_a_aux = {1, 0x400},
    .dac_b_aux = {0, 0xffff}};
const Configuration kDifferencesAfter{.common = kDifferencesIn.common,
                                      .txcfg = {1, 0, 1, 4, 3},
                                      .pllcfg = {1, 1, 1, 2, 2},
                                      .freqnco = kDifferencesIn.freqnco,
                                      .phinco = kDifferencesIn.phinco,
                                      .dac_a_cfg = {0, 0, 0, 0, 0xfff},
                                      .dac_b_cfg = {0, 1, 0xf, 0x3f, 0x900},
                                      .dac_a_aux = {1, 0x3ff},
                                      .dac_b_aux = {0, 0x3ff}};
const std::vector<WireBytes> kDifferencesWire = {
    {0x00, 0x00},
    {0x01, 0xb3},
    {0x02, 0xb5},
    {0x66, 0x12, 0x34, 0x56, 0x78},  // the frequency itself, no tuning word
    {0x28, 0x12, 0x34},
    {0x4b, 0x3f, 0x00, 0x3f},  // 0xffff limited to 0xfff, not 0x7ff
    {0x4e, 0xe4, 0xff, 0x40},  // b13_8 limited to 0x3f; 0x900 kept
    {0x3b, 0x83, 0xff},
    {0x3d, 0x03, 0xff}};

// Values at and just above the limits, with failing transfers that must
// stop nothing: the first failure is the result.
const Configuration kEdgesIn{
    .common = {1, 1, 1, 1, 1, 1, 1, 1},
    .txcfg = {0, 0, 0, 5, 4},
    .pllcfg = {0, 0, 0, 2, 2},
    .freqnco = {static_cast<std::int32_t>(0x80000000u)},
    .phinco = {0xffff},
    .dac_a_cfg = {0, 0, 0, 0x40, 0},
    .dac_b_cfg = {0, 0, 0x10, 0x3f, 0x800},
    .dac_a_aux = {0, 0x3ff},
    .dac_b_aux = {1, 0}};
const Configuration kEdgesAfter{.common = kEdgesIn.common,
                                .txcfg = {0, 0, 0, 4, 3},
                                .pllcfg = kEdgesIn.pllcfg,
                                .freqnco = kEdgesIn.freqnco,
                                .phinco = kEdgesIn.phinco,
                                .dac_a_cfg = {0, 0, 0, 0x3f, 0},
                                .dac_b_cfg = {0, 0, 0xf, 0x3f, 0x800},
                                .dac_a_aux = kEdgesIn.dac_a_aux,
                                .dac_b_aux = kEdgesIn.dac_b_aux};
const std::vector<WireBytes> kEdgesWire = {
    {0x00, 0xfb},  // bit 2 left out
    {0x01, 0x13},
    {0x02, 0x14},
    {0x66, 0x80, 0x00, 0x00, 0x00},
    {0x28, 0xff, 0xff},
    {0x4b, 0x00, 0x3f, 0x00},
    {0x4e, 0xe0, 0xff, 0x00},  // register bit 21 set from 0x800
    {0x3b, 0x03, 0xff},
    {0x3d, 0x80, 0x00}};

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRegTest,
    testing::Values(
        WriteCase{"all_zero", kAllZero, kAllZero, kAllZeroWire, {}, 0},
        WriteCase{"differences_and_limits",
                  kDifferencesIn,
                  kDifferencesAfter,
                  kDifferencesWire,
                  {},
                  0},
        WriteCase{"edges_with_failures_at_steps_1_and_7",
                  kEdgesIn,
                  kEdgesAfter,
                  kEdgesWire,
                  {{1, 0x10}, {7, 3}},
                  0x10}),
    CaseName{});

}  // namespace
}  // namespace vrxtest
