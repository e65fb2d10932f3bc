#pragma once
// Which USB devices are listed as adapters, in which order, and the
// location ID of each channel: functions of what enumeration and the device
// descriptor give, with no USB access of their own.
//
// A location ID is exact for bus numbers up to 127 and port paths of up to
// five ports numbered 1..15: read in hex, the bus (bits 30..24), one digit
// per port (bits 23..4, left-aligned, 0 after the last), the channel (bits
// 3..0: 1 = A, 2 = B), e.g. 0x01230001 for bus 1, ports 2.3, channel A.
// Any other bus or path (up to libusb's seven ports) gets bit 31 set and a
// 27-bit hash of bus and path in bits 30..4. Should two channels still get
// the same ID, the one later in (bus, port path, channel) order takes the
// next free hash.
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::ftdi {

inline constexpr int kMaxPortDepth = 7;  // libusb's port path limit
inline constexpr char kExtraIdsVariable[] = "VRX5120_FTDI_IDS";

struct UsbId {
  std::uint16_t vendor;
  std::uint16_t product;
};

// FTDI's 0403:6010, 0403:6014, 0403:6011, then those of `extra` (may be
// null), "VID:PID[,...]" in hex, that are not among them. Entries that are
// not two hex numbers of up to four digits are skipped.
std::vector<UsbId> searched_ids(const char* extra);

struct FoundDevice {
  void* handle = nullptr;  // the transport's device
  std::uint8_t bus = 0;
  std::uint8_t ports[kMaxPortDepth] = {};
  std::uint8_t depth = 0;
  std::uint8_t address = 0;  // device number, new at every plug-in
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::uint16_t bcd_device = 0;  // names the chip
};

// Appends the device unless it is there already (found through two IDs) or
// is, at an ID of its own, no chip with MPSSE.
void add_device(const FoundDevice& device, std::vector<FoundDevice>& devices);

struct FoundChannel {
  FoundDevice device;
  char channel;  // 'A' or 'B'
  std::uint32_t location_id;
};

// Channel A of each adapter, those at 0403:6010 and 0403:6014 first, then
// FT4232Hs at 0403:6011, then those at other IDs, each group in (bus, port
// path) order; then channel B of the FT2232Hs and FT4232Hs in the same
// order.
std::vector<FoundChannel> channels_of(const std::vector<FoundDevice>& devices);

// The location ID a channel gets when no channel before it has that one.
std::uint32_t natural_location(const FoundDevice& device, char channel);

// The kernel's name of the adapter's socket: bus, "-", the ports joined by
// "." ("1-2.3"), as in /sys/bus/usb/devices/.
std::string bus_path_of(const FoundDevice& device);

// Equal for two listings only while the adapter stays plugged in.
std::uint32_t connection_of(const FoundDevice& device);

}  // namespace vrx::ftdi
