// Today's byte-exact tables hold over the real libusb and libftdi1 on an
// emulated FT2232D, FT2232H and FT232H: the set-up, every write case, and
// a read with its reply.
#include "ftdi/tests/register_read_back.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

class WireTables : public EmulatedUsbTest,
                   public testing::WithParamInterface<ChipType> {
 protected:
  // The base SetUp has to come first: it creates usb_, and plug needs it. One adapter per test is
  // plugged, so index 0 below is the chip under test.
  void SetUp() override {
    EmulatedUsbTest::SetUp();
    usb_->plug(adapter_on(GetParam(), {2}));
  }
  bool high_speed() const { return chip_info(GetParam()).high_speed; }
};

INSTANTIATE_TEST_SUITE_P(Chips, WireTables,
                         testing::Values(ChipType::kFt2232D, ChipType::kFt2232H,
                                         ChipType::kFt232H),
                         [](const testing::TestParamInfo<ChipType>& param) {
                           // The name becomes part of the test's name, so each chip's has to be
                           // unique and free of spaces and dashes.
                           return std::string(chip_info(param.param).name);
                         });

// Channel A, and channel B where the chip has MPSSE on it too (FT2232H).
TEST_P(WireTables, ListedByProductStringPerChannel) {
  const ChipInfo& info = chip_info(GetParam());
  const std::vector<Listed> adapters = listed_adapters();
  // An ASSERT, since the lines below index into the list.
  ASSERT_EQ(adapters.size(), info.mpsse_channels);
  EXPECT_EQ(adapters[0].name, std::string(info.product_string) + " A");
  if (info.mpsse_channels == 2) {
    EXPECT_EQ(adapters[1].name, std::string(info.product_string) + " B");
  }
}

TEST_P(WireTables, SetUpIsTodaysTable) {
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  // FT2232H and FT232H share one table; the FT2232D, a full-speed chip, has the other.
  const std::vector<Step> expected = high_speed()
                                         ? ftdi::test::high_speed_set_up()
                                         : ftdi::test::full_speed_set_up();
  EXPECT_EQ(steps_of(usb_->events()), expected);
  usb_->with_adapter(0, [&](EmulatedAdapter& adapter) {
    model::MpsseEngine& engine = *adapter.channel(0).engine();
    EXPECT_TRUE(adapter.channel(0).in_mpsse());
    // 0xfb is 1111 1011: every low pin drives except bit 2, the data input. Divisor 5 gives 12 MHz
    // / (2 * (5 + 1)) = 1 MHz.
    EXPECT_EQ(engine.low_direction(), 0xfb);
    EXPECT_EQ(engine.clock_hz(), 1000000u);
    EXPECT_EQ(engine.unmodelled_commands(), 0u);
  });
}

TEST_P(WireTables, EveryWriteCaseIsOneUsbWrite) {
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  for (const ftdi::test::WriteCase& c : ftdi::test::one_write_cases()) {
    // Cleared for each case, so that the comparison sees this case's transfers alone; a second
    // write or a stray read would add a step and fail it.
    usb_->clear_events();
    ASSERT_EQ(args_.write(handle_, c.command, c.data), 0u) << c.what;
    EXPECT_EQ(steps_of(usb_->events()),
              (std::vector<Step>{{Kind::kWrite, c.usb}}))
        << c.what;
    usb_->with_adapter(0, [&](EmulatedAdapter& adapter) {
      // The other end of the wire: the target must have decoded the command byte followed by the
      // data, not just the USB bytes have matched.
      const auto& frames = adapter.channel(0).target().frames();
      ASSERT_FALSE(frames.empty());
      Bytes frame{c.command};
      frame.insert(frame.end(), c.data.begin(), c.data.end());
      EXPECT_EQ(frames.back(), frame) << c.what;
    });
  }
}

TEST_P(WireTables, ReadIsOneWriteAndItsReply) {
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    // Put straight into the target, so the read is tested without relying on a write before it.
    adapter.channel(0).target().registers()[0x1b] = 0x82;
  });
  ASSERT_EQ(args_.read(handle_, ftdi::test::kReadCommand), 0u);
  EXPECT_EQ(args_.data[0], 0x82);
  EXPECT_EQ(
      steps_of(usb_->events()),
      (std::vector<Step>{{Kind::kWrite, ftdi::test::one_read_usb()},
                         {Kind::kRead, ftdi::test::checked_reply({0x82})}}));
  // The reply came by its 0x87, in one packet.
  const UsbCounts counts = count(usb_->events());
  // steps_of joins IN transfers in a row into one read, so only this count tells one transfer from
  // several.
  EXPECT_EQ(counts.bulk_in, 1u);
  EXPECT_EQ(counts.control, 0u);
}

TEST_P(WireTables, EveryRegisterReadsBackWhatWasWritten) {
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  ASSERT_NO_FATAL_FAILURE(
      ExpectEveryRegisterReadsBackWhatWasWritten(args_, handle_));
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    EXPECT_EQ(adapter.channel(0).target().faults(), 0u);
  });
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
