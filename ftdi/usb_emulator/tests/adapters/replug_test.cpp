// Unplugging during a transfer, and a replug at the same port path (a new
// device number, the same location).
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

class Replug : public EmulatedUsbTest {
 protected:
  void SetUp() override {
    EmulatedUsbTest::SetUp();
    usb_->plug(adapter_on(ChipType::kFt2232D, {1, 3}));
    const std::vector<Listed> listed = listed_adapters();
    ASSERT_EQ(listed.size(), 1u);
    first_ = listed[0];
  }
  std::uint32_t Reopen(std::uint32_t& handle) {
    std::string name = first_.name;
    return ftcspi_open_ex(name.data(), first_.location, &handle);
  }
  Listed first_;
};

TEST_F(Replug, ReplugKeepsThePortPathWithANewDeviceNumber) {
  const std::uint8_t before = usb_->device_number(0);
  usb_->replug(0);
  EXPECT_NE(usb_->device_number(0), before);
  const std::vector<Listed> listed = listed_adapters();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].location, first_.location);
  EXPECT_EQ(listed[0].name, first_.name);
}

// Pulled out as a write goes: the write fails with an I/O error, and after
// a close and a replug the adapter opens and works again.
TEST_F(Replug, UnplugDuringAWriteThenCloseAndReplug) {
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->unplug_at_write(0, 1);
  EXPECT_EQ(args_.write(handle_, 0x01, {0xb3}), 4u);
  EXPECT_FALSE(usb_->present(0));
  EXPECT_EQ(ftcspi_close(handle_), 4u);
  handle_ = 0;
  usb_->replug(0);
  ASSERT_EQ(Reopen(handle_), 0u);
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  EXPECT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
}

// Gone while a reply is awaited: the read fails, not hangs.
TEST_F(Replug, UnplugBeforeAReplyFailsTheRead) {
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->unplug_at_write(0, 1);
  EXPECT_EQ(args_.read(handle_, 0x9b), 4u);
  EXPECT_EQ(ftcspi_close(handle_), 4u);
  handle_ = 0;
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
