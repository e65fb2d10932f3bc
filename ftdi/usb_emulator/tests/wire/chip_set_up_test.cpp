// The set-up of an FT4232H, and stray bytes ahead of a reply.
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

using ChipSetUp = EmulatedUsbTest;

// An FT4232H has no high byte: its set-up sends no 0x82 and runs SK at the
// clock asked for; transfers without flagged high pins go through.
TEST_F(ChipSetUp, Ft4232hSetUpWithoutTheHighByte) {
  usb_->plug(adapter_on(ChipType::kFt4232H, {2}));
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  for (const Step& step : steps_of(usb_->events()))
    if (step.kind == Kind::kWrite) {
      EXPECT_NE(step.bytes.front(), 0x82);
      EXPECT_NE(step.bytes.front(), 0x83);
    }
  usb_->clear_events();
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  ASSERT_EQ(args_.read(handle_, 0x81), 0u);
  EXPECT_EQ(args_.data[0], 0xb3);
  Bytes replies;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkIn)
      replies.insert(replies.end(), e.bytes.begin(), e.bytes.end());
  EXPECT_EQ(replies, ftdi::test::checked_reply({0xb3}));
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    EXPECT_EQ(adapter.channel(0).engine()->clock_hz(), 1000000u);
  });
}

// A late echo of the second sync probe (FA AB, the answer synchronising
// waits for) waiting in the chip is not taken for a read's data either.
TEST_F(ChipSetUp, LateSyncEchoIsNotTakenForTheReply) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {2}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    adapter.channel(0).target().registers()[0x1b] = 0x82;
    auto& held = adapter.channel(0).engine()->held_replies();
    held.insert(held.end(), {0xfa, 0xab});
  });
  ASSERT_EQ(args_.read(handle_, ftdi::test::kReadCommand), 0u);
  EXPECT_EQ(args_.data[0], 0x82);
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
