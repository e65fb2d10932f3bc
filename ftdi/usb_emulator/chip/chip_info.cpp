/*
 * Answers what an emulated chip says about itself: a constant table gives each type's defaults,
 * and the identity's own IDs and strings override them where set. The speed follows from both the
 * chip and its port, and decides the packet sizes written into the descriptors. The descriptors
 * are built byte by byte on each call, with no state kept.
 */
#include "ftdi/usb_emulator/chip/chip_info.h"

namespace vrx::ftdi::emulator {

namespace {

// The rows must stay in ChipType's order, since chip_info uses the enum value as the index,
// unchecked.
constexpr ChipInfo kChips[] = {
    {"FT2232D", 0x0403, 0x6010, 0x0500, false, 2, 1, true, "Dual RS232"},
    {"FT2232H", 0x0403, 0x6010, 0x0700, true, 2, 2, true, "Dual RS232-HS"},
    {"FT232H", 0x0403, 0x6014, 0x0900, true, 1, 1, true, "Single RS232-HS"},
    {"FT4232H", 0x0403, 0x6011, 0x0800, true, 4, 2, false, "Quad RS232-HS"},
};

// USB descriptors are little-endian: 0x0403 goes out as 03 04.
void put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

const ChipInfo& chip_info(ChipType type) {
  return kChips[static_cast<int>(type)];
}

std::string product_string(const UsbIdentity& identity) {
  return identity.product_string.empty()
             ? chip_info(identity.chip).product_string
             : identity.product_string;
}

bool runs_high_speed(const UsbIdentity& identity) {
  return chip_info(identity.chip).high_speed && !identity.full_speed_port;
}

std::uint16_t bulk_packet_size(const UsbIdentity& identity) {
  // An FT2232H gets 512, but 64 with full_speed_port set.
  return runs_high_speed(identity) ? 512 : 64;
}

Bytes sysfs_descriptors(const UsbIdentity& identity) {
  const ChipInfo& info = chip_info(identity.chip);
  Bytes out = {18, 1};
  put16(out, 0x0200);  // USB 2.0
  out.insert(out.end(), {0, 0, 0});
  out.push_back(runs_high_speed(identity) ? 64 : 8);  // control endpoint
  put16(out, identity.vendor != 0 ? identity.vendor : info.vendor);
  put16(out, identity.product != 0 ? identity.product : info.product);
  put16(out, info.bcd_device);
  out.insert(out.end(), {1, 2, 3, 1});  // strings 1..3, one configuration
  // The 9 bytes of the configuration header, then 23 per channel: 9 for the interface and 7 for
  // each of two endpoints. Two channels give 55, four give 101. It has to match what the loop
  // below appends.
  const auto total = static_cast<std::uint16_t>(9 + info.channels * 23);
  out.insert(out.end(), {9, 2});
  put16(out, total);
  // Bus powered, 90 mA.
  out.insert(out.end(), {info.channels, 1, 0, 0x80, 45});
  for (std::uint8_t channel = 0; channel < info.channels; ++channel) {
    // Vendor-specific interface with one bulk endpoint each way: IN 0x81,
    // OUT 0x02 for A, then 0x83 and 0x04 for B, and so on.
    out.insert(out.end(), {9, 4, channel, 0, 2, 0xff, 0xff, 0xff, 2});
    const auto in = static_cast<std::uint8_t>(0x81 + 2 * channel);
    const auto out_ep = static_cast<std::uint8_t>(0x02 + 2 * channel);
    for (const std::uint8_t address : {in, out_ep}) {
      out.insert(out.end(), {7, 5, address, 2});
      put16(out, bulk_packet_size(identity));
      out.push_back(0);
    }
  }
  return out;
}

Bytes string_descriptor(const UsbIdentity& identity, std::uint8_t index) {
  std::string text;
  switch (index) {
    case 0:
      return {4, 3, 0x09, 0x04};  // English (US)
    case 1:
      text = identity.manufacturer;
      break;
    case 2:
      text = product_string(identity);
      break;
    case 3:
      text = identity.serial;
      break;
    default:
      return {};
  }
  // The length counts these two header bytes and two per character: "FTDI" gives 10. It is a
  // single byte, so it can express at most 126 characters.
  Bytes out = {static_cast<std::uint8_t>(2 + 2 * text.size()), 3};
  // Each byte becomes one UTF-16 unit with a zero high byte, which is right for ASCII text.
  for (const char c : text)
    out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
  return out;
}

}  // namespace vrx::ftdi::emulator
