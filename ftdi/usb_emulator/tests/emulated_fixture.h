#pragma once
// Our libFTCSPI.so (on libftdi1) in this process, over a fresh emulated
// USB per test; and the emulator's log read as the steps of the tables in
// ftdi/tests/wire_tables.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ftdi/tests/library_arguments.h"
#include "ftdi/tests/wire_tables.h"
#include "ftdi/usb_emulator/bed/emulated_usb.h"
#include "spi/ftcspi_devices.h"

namespace vrx::ftdi::emulator::test {

using ftdi::test::Step;
using Kind = ftdi::test::Kind;

inline constexpr std::uint32_t kDivisor = 5;  // 1 MHz

inline AdapterSetup adapter_on(ChipType chip, std::vector<std::uint8_t> ports,
                               std::string serial = "FT000001") {
  AdapterSetup setup;
  setup.identity.chip = chip;
  setup.identity.serial = std::move(serial);
  setup.ports = std::move(ports);
  return setup;
}

// One adapter's log as table steps: reset, purges (one or more in a row
// are one flush), latency timer and bit mode, each bulk write, and the IN
// transfers between two other steps as one read of their data. Standard
// requests (descriptors, strings) are left out; any other vendor request
// shows as a close step with its number, which no table has.
inline std::vector<Step> steps_of(const std::vector<UsbEvent>& events,
                                  int adapter = 0, int interface = 0) {
  std::vector<Step> out;
  for (const UsbEvent& e : events) {
    if (e.adapter != adapter || e.interface != interface) continue;
    const bool after_read = !out.empty() && out.back().kind == Kind::kRead;
    const bool after_flush = !out.empty() && out.back().kind == Kind::kFlush;
    switch (e.kind) {
      case UsbEvent::kBulkOut:
        out.push_back({Kind::kWrite, e.bytes});
        break;
      case UsbEvent::kBulkIn:
        if (after_read)
          out.back().bytes.insert(out.back().bytes.end(), e.bytes.begin(),
                                  e.bytes.end());
        else
          out.push_back({Kind::kRead, e.bytes});
        break;
      case UsbEvent::kControl:
        if ((e.request_type & 0x60) != 0x40) break;
        if (e.request == kSioReset && e.value == kResetSio)
          out.push_back({Kind::kReset, {}});
        else if (e.request == kSioReset && !after_flush)
          out.push_back({Kind::kFlush, {}});
        else if (e.request == kSioReset)
          break;
        else if (e.request == kSioSetLatency)
          out.push_back({Kind::kLatency, {static_cast<std::uint8_t>(e.value)}});
        else if (e.request == kSioSetBitMode)
          out.push_back({Kind::kBitMode,
                         {static_cast<std::uint8_t>(e.value & 0xff),
                          static_cast<std::uint8_t>(e.value >> 8)}});
        else
          out.push_back({Kind::kClose, {e.request}});
        break;
      case UsbEvent::kUsbdevfs:
        break;
    }
  }
  return out;
}

// The purge requests (1: host to chip, 2: chip to host) in order.
inline std::vector<std::uint16_t> purges_of(
    const std::vector<UsbEvent>& events) {
  std::vector<std::uint16_t> out;
  for (const UsbEvent& e : events)
    if (e.kind == UsbEvent::kControl && (e.request_type & 0x60) == 0x40 &&
        e.request == kSioReset && e.value != kResetSio)
      out.push_back(e.value);
  return out;
}

// The listed adapters, as ftcspi_get_device_name_loc_id gives them.
struct Listed {
  std::string name;
  std::uint32_t location;
};

inline std::vector<Listed> listed_adapters() {
  std::vector<Listed> out;
  std::uint32_t count = 0;
  if (ftcspi_get_num_devices(&count) != 0) return out;
  for (std::uint32_t i = 0; i < count; ++i) {
    char name[128] = {};
    std::uint32_t location = 0;
    if (ftcspi_get_device_name_loc_id(i, name, sizeof name, &location) == 0)
      out.push_back({name, location});
  }
  return out;
}

class EmulatedUsbTest : public testing::Test {
 protected:
  void SetUp() override { usb_ = std::make_unique<EmulatedUsb>(); }
  void TearDown() override {
    if (handle_ != 0) {
      EXPECT_EQ(ftcspi_close(handle_), 0u);
    }
    handle_ = 0;
    usb_.reset();
  }
  // Opens the first listed adapter; the log cleared after it.
  void OpenFirst() {
    const std::vector<Listed> adapters = listed_adapters();
    ASSERT_FALSE(adapters.empty());
    std::string name = adapters[0].name;
    ASSERT_EQ(ftcspi_open_ex(name.data(), adapters[0].location, &handle_), 0u);
    usb_->clear_events();
  }
  void OpenAndInit() {
    ASSERT_NO_FATAL_FAILURE(OpenFirst());
    ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
    usb_->clear_events();
  }

  std::unique_ptr<EmulatedUsb> usb_;
  std::uint32_t handle_ = 0;
  ftdi::test::LibraryArguments args_;
};

}  // namespace vrx::ftdi::emulator::test
