// Opening and closing: the kernel's serial driver given back, an adapter
// unplugged and plugged in again, a close that fails.
#include <libftdi1/ftdi.h>

#include "ftdi/tests/stand_in/fake_fixture.h"

namespace vrx::ftdi::test {
namespace {

using fake::Chip;

class Lifecycle : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    fake::DeviceInfo info;
    info.chip = Chip::kFt2232h;
    fake::add(info);
  }
};

TEST_F(Lifecycle, ClosingGivesTheSerialDriverBack) {
  const std::vector<Listed> listed = list();
  ASSERT_EQ(listed.size(), 2u);
  const std::uint32_t handle = open_and_init(listed[0]);
  EXPECT_EQ(fake::stats().detach_modes,
            std::vector<int>{AUTO_DETACH_REATACH_SIO_MODULE});
  EXPECT_FALSE(fake::serial_driver_bound(0, 0));
  EXPECT_TRUE(fake::serial_driver_bound(0, 1));  // channel B untouched
  EXPECT_EQ(ftcspi_close(handle), 0u);
  handles_.clear();
  EXPECT_TRUE(fake::serial_driver_bound(0, 0));
}

// The old handle answers 4 while the adapter is gone; once a set-up on it
// has failed it is a handle not set up (3), also after the adapter is back,
// reaching nothing; opening the location again gives a fresh handle, and
// from then on the old one is no handle (1).
TEST_F(Lifecycle, UnplugAndReplugGiveAFreshHandle) {
  const Listed entry = list()[0];
  const std::uint32_t old = open_and_init(entry);
  LibraryArguments t;
  ASSERT_EQ(t.write(old, 0x01, {0xb3}), 0u);

  fake::unplug(0);
  EXPECT_EQ(t.write(old, 0x01, {0xb3}), 4u);
  EXPECT_EQ(ftcspi_init_device(old, kDivisor), 4u);
  std::string name = entry.name;
  std::uint32_t handle = 0;
  EXPECT_EQ(ftcspi_open_ex(name.data(), entry.location, &handle), 2u);

  fake::replug(0);
  fake::stats().writes.clear();
  EXPECT_EQ(t.write(old, 0x01, {0xb3}), 3u);
  EXPECT_EQ(t.read(old, 0x81), 3u);
  EXPECT_EQ(ftcspi_init_device(old, kDivisor), 4u);
  EXPECT_TRUE(fake::stats().writes.empty());  // nothing reached the new one
  EXPECT_TRUE(fake::serial_driver_bound(0, 0));

  ASSERT_EQ(list()[0].location, entry.location);  // the same socket
  const std::uint32_t fresh = open_and_init(entry);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(t.write(old, 0x01, {0xb3}), 1u);
  EXPECT_EQ(ftcspi_close(old), 1u);
  ASSERT_EQ(t.write(fresh, 0x01, {0xb3}), 0u);
  EXPECT_EQ(fake::target(0, 0).registers()[0x01], 0xb3);
  // Opened again while plugged in: the same handle, as before.
  std::uint32_t again = 0;
  ASSERT_EQ(ftcspi_open_ex(name.data(), entry.location, &again), 0u);
  EXPECT_EQ(again, fresh);
}

// The failed write's reason, libusb's error with it, stays first; the
// close's own failure comes after it (libftdi1 gives it no text).
TEST_F(Lifecycle, FailedCloseKeepsTheFirstCause) {
  const std::uint32_t handle = open_and_init(list()[0]);
  fake::unplug(0);
  LibraryArguments t;
  ASSERT_EQ(t.write(handle, 0x01, {0xb3}), 4u);
  const std::string first =
      "I/O error: usb bulk write failed after 0 of 15 bytes: "
      "LIBUSB_ERROR_NO_DEVICE";
  EXPECT_EQ(status_text(4), first);
  EXPECT_EQ(ftcspi_close(handle), 4u);
  handles_.clear();
  EXPECT_EQ(status_text(4),
            first +
                "; at the close: ftdi_usb_close: channel A's USB "
                "interface could not be released (-1)");
}

// Unplugged between two calls: the next one says so with the first
// failure's reason, sending nothing more.
TEST_F(Lifecycle, AfterAnUnplugEveryCallNamesTheFirstFailure) {
  const std::uint32_t handle = open_and_init(list()[0]);
  fake::unplug(0);
  LibraryArguments t;
  ASSERT_EQ(t.write(handle, 0x01, {0xb3}), 4u);
  EXPECT_EQ(t.read(handle, 0x81), 4u);
  EXPECT_EQ(status_text(4),
            "I/O error: adapter unplugged (usb bulk write failed after 0 of "
            "15 bytes: LIBUSB_ERROR_NO_DEVICE)");
}

}  // namespace
}  // namespace vrx::ftdi::test
