#pragma once
// The adapters on the USB bus as sysfs shows them (Linux), whether or not
// this user may open them: each device under /sys/bus/usb/devices with
// FTDI's IDs or one of VRX5120_FTDI_IDS, with its MPSSE channels and their
// location IDs as the FTCSPI on libftdi1 gives them, and its interfaces'
// drivers and serial ports.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vrxtool::doctor {

struct BusInterface {
  int number = 0;
  std::string driver;  // "ftdi_sio", "usbfs" while claimed, "" for none
  std::string tty;     // "ttyUSB0", "" for none
};

struct BusChannel {
  char channel = 'A';
  std::uint32_t location = 0;
};

struct BusAdapter {
  std::string bus_path;  // "1-2.3": bus 1, ports 2.3
  std::uint8_t bus = 0;
  std::uint8_t device_number = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::uint16_t bcd_device = 0;
  std::string serial;
  std::string product_name;
  std::vector<BusChannel> channels;  // with MPSSE, as FTCSPI lists them
  std::vector<BusInterface> interfaces;
  std::filesystem::path node;  // /dev/bus/usb/BBB/DDD (under the root)
};

// In FTCSPI's listing order of their channel A.
std::vector<BusAdapter> adapters_on_bus();

// "0403:6010".
std::string usb_id_text(std::uint16_t vendor, std::uint16_t product);
// "FT2232H", from the IDs and bcdDevice; "" when unknown.
std::string chip_name(const BusAdapter& adapter);

}  // namespace vrxtool::doctor
