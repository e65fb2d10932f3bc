/*
 * Reads from sysfs which adapters with searched IDs are on the USB bus, without opening them.
 * adapters_on_bus takes the folders named like a device, reads IDs, strings and interfaces from
 * them, and hands a FoundDevice for each match to the shared listing code. That code decides the
 * channels and their order; the index kept in a device's handle leads from a channel back to its
 * BusAdapter. A missing serial or product file gives empty text and does not stop the search.
 */
#include "doctor/linux/usb_bus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "doctor/linux/system_root.h"
#include "ftdi/usb/adapter_list.h"

namespace vrxtool::doctor {

namespace fs = std::filesystem;

namespace {

std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::optional<unsigned long> number_in(const fs::path& file, int base) {
  const std::string text = first_line(file);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // Digits at the start are enough and the rest is ignored; "0500" in base 16 gives 0x0500. end
  // stays at the start when there are none.
  const unsigned long value = std::strtoul(text.c_str(), &end, base);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

// "1-2.3" into bus 1 and ports {2, 3}; false for any other name (root
// hubs "usb1", interfaces "1-2.3:1.0").
bool parse_bus_path(const std::string& name, std::uint8_t& bus,
                    std::vector<std::uint8_t>& ports) {
  const std::size_t dash = name.find('-');
  if (dash == std::string::npos || dash == 0 ||
      name.find_first_not_of("0123456789.-") != std::string::npos)
    return false;
  bus = static_cast<std::uint8_t>(std::stoul(name.substr(0, dash)));
  ports.clear();
  std::size_t at = dash + 1;
  while (at < name.size()) {
    // After the last port there is no dot, and min turns npos into the length. For "1-2.3", at
    // goes from 2 to 4 to 6, giving ports 2 and 3.
    const std::size_t dot = std::min(name.find('.', at), name.size());
    if (dot == at) return false;
    ports.push_back(
        static_cast<std::uint8_t>(std::stoul(name.substr(at, dot - at))));
    at = dot + 1;
  }
  // adapters_on_bus copies the ports with std::copy, which checks no bounds, so this limit has to
  // hold here.
  return !ports.empty() && ports.size() <= vrx::ftdi::kMaxPortDepth;
}

// The IDs from the device descriptor that sysfs's `descriptors` starts
// with, else from idVendor, idProduct and bcdDevice.
bool read_ids(const fs::path& dir, BusAdapter& adapter) {
  std::ifstream in(dir / "descriptors", std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  // 14 bytes reach to the end of bcdDevice, and type 1 is a device descriptor. The fields are
  // little-endian: bytes 03 04 give 0x0403.
  if (bytes.size() >= 14 && bytes[1] == 1) {
    adapter.vendor = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
    adapter.product = static_cast<std::uint16_t>(bytes[10] | bytes[11] << 8);
    adapter.bcd_device = static_cast<std::uint16_t>(bytes[12] | bytes[13] << 8);
    return true;
  }
  const auto vendor = number_in(dir / "idVendor", 16);
  const auto product = number_in(dir / "idProduct", 16);
  if (!vendor || !product) return false;
  adapter.vendor = static_cast<std::uint16_t>(*vendor);
  adapter.product = static_cast<std::uint16_t>(*product);
  // A missing bcdDevice is no failure; it becomes 0, for which chip_name has no name.
  adapter.bcd_device =
      static_cast<std::uint16_t>(number_in(dir / "bcdDevice", 16).value_or(0));
  return true;
}

std::vector<BusInterface> interfaces_of(const fs::path& devices,
                                        const std::string& name) {
  std::vector<BusInterface> out;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(devices, error)) {
    const std::string interface = entry.path().filename().string();
    // Interfaces lie beside their device in the same folder. The colon keeps "1-2" from taking
    // "1-2.3:1.0", which belongs to another device.
    const std::string prefix = name + ":";
    if (interface.rfind(prefix, 0) != 0) continue;
    // The number follows the last dot, as ports have dots too: "1-2.3:1.0" gives 0.
    const std::size_t dot = interface.rfind('.');
    if (dot == std::string::npos) continue;
    BusInterface one;
    one.number = std::atoi(interface.c_str() + dot + 1);
    std::error_code link_error;
    // The link's target ends in the driver's name; with no driver bound there is no link.
    const fs::path driver =
        fs::read_symlink(entry.path() / "driver", link_error);
    if (!link_error) one.driver = driver.filename().string();
    std::error_code tty_error;
    for (const fs::directory_entry& inside :
         fs::directory_iterator(entry.path(), tty_error)) {
      const std::string file = inside.path().filename().string();
      if (file.rfind("ttyUSB", 0) == 0) one.tty = file;
    }
    out.push_back(one);
  }
  std::sort(out.begin(), out.end(),
            [](const BusInterface& a, const BusInterface& b) {
              return a.number < b.number;
            });
  return out;
}

bool searched(const std::vector<vrx::ftdi::UsbId>& ids,
              const BusAdapter& adapter) {
  return std::any_of(ids.begin(), ids.end(), [&](const vrx::ftdi::UsbId& id) {
    return id.vendor == adapter.vendor && id.product == adapter.product;
  });
}

}  // namespace

std::string usb_id_text(std::uint16_t vendor, std::uint16_t product) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendor, product);
  return text;
}

std::string chip_name(const BusAdapter& adapter) {
  switch (adapter.bcd_device) {
    case 0x0500:
      return "FT2232C/D";
    case 0x0700:
      return "FT2232H";
    case 0x0800:
      return "FT4232H";
    case 0x0900:
      return "FT232H";
    default:
      return "";
  }
}

std::vector<BusAdapter> adapters_on_bus() {
  const fs::path devices = system_path("/sys/bus/usb/devices");
  const std::vector<vrx::ftdi::UsbId> ids =
      vrx::ftdi::searched_ids(std::getenv(vrx::ftdi::kExtraIdsVariable));
  std::vector<BusAdapter> found;
  std::vector<vrx::ftdi::FoundDevice> listed;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(devices, error)) {
    const std::string name = entry.path().filename().string();
    BusAdapter adapter;
    std::vector<std::uint8_t> ports;
    if (!parse_bus_path(name, adapter.bus, ports)) continue;
    const fs::path dir = entry.path();
    if (!read_ids(dir, adapter) || !searched(ids, adapter)) continue;
    adapter.bus_path = name;
    adapter.device_number =
        static_cast<std::uint8_t>(number_in(dir / "devnum", 10).value_or(0));
    adapter.serial = first_line(dir / "serial");
    adapter.product_name = first_line(dir / "product");
    adapter.interfaces = interfaces_of(devices, name);
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", adapter.bus,
                  adapter.device_number);
    adapter.node = system_path(node);

    vrx::ftdi::FoundDevice device;
    // Not a pointer but this adapter's future index in found plus 1, so the first one is not null.
    // The loop over the channels takes the 1 off again.
    device.handle = reinterpret_cast<void*>(found.size() + 1);
    device.bus = adapter.bus;
    std::copy(ports.begin(), ports.end(), device.ports);
    device.depth = static_cast<std::uint8_t>(ports.size());
    device.address = adapter.device_number;
    device.vendor = adapter.vendor;
    device.product = adapter.product;
    device.bcd_device = adapter.bcd_device;
    // add_device may leave listed as it was. found grows just when listed does, so the two stay in
    // step and the next index is right.
    const std::size_t before = listed.size();
    vrx::ftdi::add_device(device, listed);
    if (listed.size() != before) found.push_back(adapter);
  }
  // Channels and order as FTCSPI lists them.
  std::vector<std::size_t> order;
  for (const vrx::ftdi::FoundChannel& channel :
       vrx::ftdi::channels_of(listed)) {
    const std::size_t index =
        reinterpret_cast<std::size_t>(channel.device.handle) - 1;
    BusAdapter& adapter = found.at(index);
    // The first channel puts its adapter in the order, so one with two channels appears once,
    // holding both.
    if (adapter.channels.empty()) order.push_back(index);
    adapter.channels.push_back({channel.channel, channel.location_id});
  }
  std::vector<BusAdapter> ordered;
  // An adapter for which no channel came back is not in order and so is left out.
  for (const std::size_t index : order) ordered.push_back(found[index]);
  return ordered;
}

}  // namespace vrxtool::doctor
