// The sysfs entries a program reads to find adapters and who has them, as
// the kernel lays them out: the device's IDs and serial number, one entry
// per channel, its driver, its tty while the serial driver has it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ftdi/usb_emulator/tests/child_process.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

const std::string kDevices = "/sys/bus/usb/devices/";

std::string driver_of(const std::string& interface) {
  char target[256] = {};
  const ssize_t n = readlink((kDevices + interface + "/driver").c_str(), target,
                             sizeof target - 1);
  if (n <= 0) return "";
  const std::string link(target, static_cast<std::size_t>(n));
  return link.substr(link.rfind('/') + 1);
}

std::vector<std::string> ttys_of(const std::string& interface) {
  std::vector<std::string> out;
  DIR* dir = opendir((kDevices + interface).c_str());
  if (dir == nullptr) return out;
  while (const dirent* entry = readdir(dir))
    if (std::string(entry->d_name).rfind("ttyUSB", 0) == 0)
      out.push_back(entry->d_name);
  closedir(dir);
  return out;
}

using Sysfs = EmulatedUsbTest;

TEST_F(Sysfs, DeviceInterfacesDriversAndTtys) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {2, 3}, "FT123456"));
  usb_->plug(adapter_on(ChipType::kFt232H, {4}, "FT000009"));
  EXPECT_EQ(read_file(kDevices + "1-2.3/idVendor"), "0403\n");
  EXPECT_EQ(read_file(kDevices + "1-2.3/idProduct"), "6010\n");
  EXPECT_EQ(read_file(kDevices + "1-2.3/bcdDevice"), "0700\n");
  EXPECT_EQ(read_file(kDevices + "1-2.3/serial"), "FT123456\n");
  EXPECT_EQ(read_file(kDevices + "1-4/idProduct"), "6014\n");
  EXPECT_EQ(read_file(kDevices + "1-2.3:1.1/bInterfaceNumber"), "01\n");
  EXPECT_EQ(driver_of("1-2.3:1.0"), "ftdi_sio");
  EXPECT_EQ(ttys_of("1-2.3:1.0"), std::vector<std::string>{"ttyUSB0"});
  EXPECT_EQ(ttys_of("1-2.3:1.1"), std::vector<std::string>{"ttyUSB1"});
  EXPECT_EQ(ttys_of("1-4:1.0"), std::vector<std::string>{"ttyUSB2"});

  ASSERT_NO_FATAL_FAILURE(OpenFirst());  // 1-2.3, channel A
  EXPECT_EQ(driver_of("1-2.3:1.0"), "usbfs");
  EXPECT_TRUE(ttys_of("1-2.3:1.0").empty());
  EXPECT_EQ(driver_of("1-2.3:1.1"), "ftdi_sio");
  ASSERT_EQ(ftcspi_close(handle_), 0u);
  handle_ = 0;
  EXPECT_EQ(driver_of("1-2.3:1.0"), "ftdi_sio");
  EXPECT_EQ(ttys_of("1-2.3:1.0"), std::vector<std::string>{"ttyUSB0"});

  usb_->unplug(1);
  EXPECT_NE(access((kDevices + "1-4").c_str(), F_OK), 0);
}

// Plugged without the serial driver: no driver link, no tty; the device
// node with the permission bits asked for.
TEST_F(Sysfs, NoDriverNoTtyAndTheNodesMode) {
  AdapterSetup setup = adapter_on(ChipType::kFt2232D, {1});
  setup.serial_driver = false;
  setup.node_mode = 0600;
  usb_->plug(setup);
  EXPECT_EQ(driver_of("1-1:1.0"), "");
  EXPECT_TRUE(ttys_of("1-1:1.0").empty());
  char node[32];
  std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03u",
                unsigned{usb_->device_number(0)});
  struct stat info {};
  ASSERT_EQ(stat(node, &info), 0) << node;
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
