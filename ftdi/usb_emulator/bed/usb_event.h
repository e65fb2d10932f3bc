#pragma once
// What crossed the emulated USB, in order: control transfers, bulk
// transfers (IN payload without the modem-status bytes) and the usbdevfs
// requests that change who drives an interface.
#include <cstdint>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/chip/chip_info.h"

namespace vrx::ftdi::emulator {

struct UsbEvent {
  enum Kind {
    kControl,   // request_type, request, value, index, data
    kBulkOut,   // bytes written
    kBulkIn,    // payload of one completed IN transfer, packets in it
    kUsbdevfs,  // name: claim, release, disconnect, connect, ...
  };
  Kind kind = kControl;
  int adapter = 0;
  int interface = 0;
  std::uint8_t request_type = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  Bytes bytes;
  std::uint32_t packets = 0;
  std::string name;
  double at_ms = 0;          // since the emulator started
  std::uint32_t client = 0;  // which opened device node (a per-open id)
};

inline UsbEvent make_event(UsbEvent::Kind kind) {
  UsbEvent event;
  event.kind = kind;
  return event;
}

// FTDI's vendor requests (bRequest of a 0x40 / 0xc0 control transfer).
inline constexpr std::uint8_t kSioReset = 0x00;  // value 0, or purge 1 / 2
inline constexpr std::uint8_t kSioModemControl = 0x01;
inline constexpr std::uint8_t kSioFlowControl = 0x02;
inline constexpr std::uint8_t kSioBaudRate = 0x03;
inline constexpr std::uint8_t kSioData = 0x04;
inline constexpr std::uint8_t kSioPollModemStatus = 0x05;
inline constexpr std::uint8_t kSioSetEventChar = 0x06;
inline constexpr std::uint8_t kSioSetErrorChar = 0x07;
inline constexpr std::uint8_t kSioSetLatency = 0x09;
inline constexpr std::uint8_t kSioGetLatency = 0x0a;
inline constexpr std::uint8_t kSioSetBitMode = 0x0b;
inline constexpr std::uint8_t kSioReadPins = 0x0c;
inline constexpr std::uint8_t kSioReadEeprom = 0x90;
// wValue of kSioReset.
inline constexpr std::uint16_t kResetSio = 0;
inline constexpr std::uint16_t kPurgeHostToChip = 1;
inline constexpr std::uint16_t kPurgeChipToHost = 2;

// Counts of one stretch of the log.
struct UsbCounts {
  std::uint32_t bulk_out = 0;  // USB writes
  std::uint32_t bulk_in = 0;   // completed IN transfers
  std::uint32_t replies = 0;   // IN transfers that carried data
  std::uint32_t packets_in = 0;
  std::uint32_t control = 0;  // control transfers (vendor and standard)
  std::uint64_t bytes_out = 0;
  std::uint64_t bytes_in = 0;  // payload only
};

inline UsbCounts count(const std::vector<UsbEvent>& events) {
  UsbCounts c;
  for (const UsbEvent& e : events) {
    switch (e.kind) {
      case UsbEvent::kControl:
        ++c.control;
        break;
      case UsbEvent::kBulkOut:
        ++c.bulk_out;
        c.bytes_out += e.bytes.size();
        break;
      case UsbEvent::kBulkIn:
        ++c.bulk_in;
        c.packets_in += e.packets;
        c.bytes_in += e.bytes.size();
        if (!e.bytes.empty()) ++c.replies;
        break;
      case UsbEvent::kUsbdevfs:
        break;
    }
  }
  return c;
}

}  // namespace vrx::ftdi::emulator
