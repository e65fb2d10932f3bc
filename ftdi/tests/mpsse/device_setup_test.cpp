// The set-up of an adapter for SPI, byte for byte, and its synchronisation
// failing.
#include "ftdi/tests/library_arguments.h"
#include "ftdi/tests/model_fixture.h"
#include "ftdi/tests/wire_tables.h"

namespace vrx::ftdi::test {
namespace {

std::vector<Step> steps() {
  std::vector<Step> out;
  for (const UsbOperation& op : bus().log()) out.push_back({op.kind, op.bytes});
  return out;
}

class DeviceSetup : public testing::Test {
 protected:
  void TearDown() override {
    if (handle_ != 0) {
      EXPECT_EQ(ftcspi_close(handle_), 0u);
    }
  }
  void Open(bool high_speed) {
    bus().clear();
    bus().add_adapter("Dual RS232", kLocation, high_speed);
    char name[] = "Dual RS232 A";
    ASSERT_EQ(ftcspi_open_ex(name, kLocation, &handle_), 0u);
    bus().log().clear();
  }
  std::uint32_t handle_ = 0;
};

TEST_F(DeviceSetup, FullSpeedChip) {
  Open(false);
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  EXPECT_EQ(steps(), full_speed_set_up());
  // 20 ms after synchronising, 30 ms at the end, and no latency period:
  // each echo came by its 0x87.
  EXPECT_EQ(bus().counters().sleeps, 2u);
  EXPECT_EQ(bus().counters().slept_ms, 50u);
  EXPECT_EQ(bus().now_ms(), 50u);
  const auto& engine = *bus().adapter(0).engine;
  EXPECT_EQ(engine.low_value(), 0x00);  // CS low until the first transfer
  EXPECT_EQ(engine.low_direction(), 0xfb);
  EXPECT_EQ(engine.unmodelled_commands(), 0u);
}

// The H series' clock commands go out once MPSSE runs, as commands: SK then
// follows the 12 MHz formula that ftcspi_get_clock reports.
TEST_F(DeviceSetup, HighSpeedChipRunsAtTheReportedClock) {
  Open(true);
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  EXPECT_EQ(steps(), high_speed_set_up());
  std::uint32_t reported = 0;
  ASSERT_EQ(ftcspi_get_clock(kDivisor, &reported), 0u);
  EXPECT_EQ(reported, 1000000u);
  EXPECT_EQ(bus().adapter(0).engine->clock_hz(), reported);
  EXPECT_FALSE(bus().adapter(0).engine->adaptive_clocking());
  EXPECT_FALSE(bus().adapter(0).engine->three_phase_clocking());
}

TEST_F(DeviceSetup, DivisorAbove65535IsRefusedBeforeAnyUsb) {
  Open(false);
  EXPECT_EQ(ftcspi_init_device(handle_, 65536), 33u);
  EXPECT_TRUE(bus().log().empty());
}

// The chip never enters MPSSE: 0xaa about every millisecond (plus a
// latency period for each empty read) for 5 s, then status 20; no set-up.
TEST_F(DeviceSetup, NoEchoForFiveSecondsFailsToComplete) {
  Open(false);
  bus().mpsse_never_starts = true;
  EXPECT_EQ(ftcspi_init_device(handle_, kDivisor), 20u);
  const std::vector<Bytes> sent = writes();
  ASSERT_GE(sent.size(), 5000u / 17u);
  for (const Bytes& bytes : sent) ASSERT_EQ(bytes, (Bytes{0xaa, 0x87}));
  EXPECT_GE(bus().now_ms(), 5000u);
  const std::vector<Step> all = steps();
  const std::vector<Step> start(all.begin(), all.begin() + 7);
  EXPECT_EQ(start, (std::vector<Step>{{Kind::kReset, {}},
                                      {Kind::kLatency, {16}},
                                      {Kind::kBitMode, {0x00, 0x00}},
                                      {Kind::kBitMode, {0x00, 0x02}},
                                      {Kind::kFlush, {}},
                                      {Kind::kWrite, {0xaa, 0x87}},
                                      {Kind::kRead, {}}}));
}

// 0xaa is echoed, 0xab is not: status 21 after 5 s, nothing more sent.
TEST_F(DeviceSetup, MissingSecondEchoFailsToSynchronise) {
  Open(false);
  bus().lose_echo_of = 0xab;
  EXPECT_EQ(ftcspi_init_device(handle_, kDivisor), 21u);
  EXPECT_EQ(writes(), (std::vector<Bytes>{{0xaa, 0x87}, {0xab, 0x87}}));
  EXPECT_GE(bus().now_ms(), 5000u);
}

// What the close sends: CS released as the last transfer left it (after
// the set-up alone, ADBUS3 high), then the bit-mode reset, then the
// release; no bytes when MPSSE may not be in step or was never set.
struct CloseCase {
  const char* what;
  bool set_up;
  std::uint8_t lost_echo;  // of the set-up's synchronisation
  bool write;              // a transfer before the close
  std::vector<Step> sent;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class Closing : public DeviceSetup,
                public testing::WithParamInterface<CloseCase> {};

const std::vector<Step> kReleaseAfterWrite = {
    {Kind::kWrite, {0x80, 0x0a, 0xfb}},
    {Kind::kBitMode, {0x00, 0x00}},
    {Kind::kClose, {}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, Closing,
    testing::Values(
        CloseCase{"after_a_write", true, 0, true, kReleaseAfterWrite},
        CloseCase{"after_the_set_up",
                  true,
                  0,
                  false,
                  {{Kind::kWrite, {0x80, 0x08, 0xfb}},
                   {Kind::kBitMode, {0x00, 0x00}},
                   {Kind::kClose, {}}}},
        CloseCase{"after_a_failed_set_up",
                  true,
                  0xab,
                  false,
                  {{Kind::kBitMode, {0x00, 0x00}}, {Kind::kClose, {}}}},
        CloseCase{"never_set_up",
                  false,
                  0,
                  false,
                  {{Kind::kBitMode, {0x00, 0x00}}, {Kind::kClose, {}}}}),
    [](const testing::TestParamInfo<CloseCase>& p) {
      return std::string(p.param.what);
    });

TEST_P(Closing, HandsTheChannelBack) {
  const CloseCase& c = GetParam();
  Open(false);
  bus().lose_echo_of = c.lost_echo;
  if (c.set_up) ftcspi_init_device(handle_, kDivisor);
  LibraryArguments args;
  if (c.write) {
    ASSERT_EQ(args.write(handle_, 0x01, {0xb3}), 0u);
  }
  bus().log().clear();
  EXPECT_EQ(ftcspi_close(handle_), 0u);
  handle_ = 0;
  EXPECT_EQ(steps(), c.sent);
  EXPECT_FALSE(bus().adapter(0).mpsse);
}

}  // namespace
}  // namespace vrx::ftdi::test
