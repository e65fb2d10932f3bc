#pragma once
// The four FTDI chips with MPSSE the emulator can be: their USB identity,
// speed and channels, and the descriptors and strings they answer with.
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::ftdi::emulator {

enum class ChipType { kFt2232D, kFt2232H, kFt232H, kFt4232H };

struct ChipInfo {
  const char* name;  // "FT2232D", for test names and reports
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint16_t bcd_device;     // what libftdi1 tells the chips apart by
  bool high_speed;              // 480 Mbit/s, 512-byte bulk packets
  std::uint8_t channels;        // interfaces A, B, ...
  std::uint8_t mpsse_channels;  // A, or A and B
  bool high_byte;               // ACBUS/BCBUS commands 0x82, 0x83
  const char* product_string;   // as the factory EEPROM leaves it
  std::uint16_t packet_size() const { return high_speed ? 512 : 64; }
};

const ChipInfo& chip_info(ChipType type);

// What an emulated adapter answers with: the chip's info, optionally other
// IDs and strings from its EEPROM.
struct UsbIdentity {
  ChipType chip = ChipType::kFt2232D;
  std::uint16_t vendor = 0;   // 0: the chip's
  std::uint16_t product = 0;  // 0: the chip's
  std::string manufacturer = "FTDI";
  std::string product_string;  // "": the chip's
  std::string serial = "FT000001";
  // A high-speed chip behind a full-speed hub or host runs at full speed:
  // 64-byte bulk packets.
  bool full_speed_port = false;
};

// The speed the adapter runs at, and its bulk packets' size.
bool runs_high_speed(const UsbIdentity& identity);
std::uint16_t bulk_packet_size(const UsbIdentity& identity);

using Bytes = std::vector<std::uint8_t>;

// The device descriptor, then the configuration descriptor with all its
// interfaces and endpoints: the layout of sysfs's `descriptors` file.
Bytes sysfs_descriptors(const UsbIdentity& identity);
// String descriptor `index` (0: the language list), empty if none.
Bytes string_descriptor(const UsbIdentity& identity, std::uint8_t index);
std::string product_string(const UsbIdentity& identity);

}  // namespace vrx::ftdi::emulator
