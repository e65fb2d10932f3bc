#pragma once
// Control of the stand-in for libftdi1 (fake_libftdi.cpp) in tests linked
// with it: the adapters on the fake bus, unplugging and plugging them in
// again, the kernel's serial driver on each channel, and what went over
// USB.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ftdi/model/mpsse_engine.h"
#include "ftdi/model/spi_target.h"

namespace vrx::ftdi::fake {

// kFt232r: a chip without MPSSE.
enum class Chip { kFt2232d, kFt2232h, kFt232h, kFt4232h, kFt232r };

struct DeviceInfo {
  Chip chip = Chip::kFt2232d;
  std::uint16_t vendor = 0x0403;
  std::uint16_t product = 0x6010;
  std::uint8_t bus = 1;
  std::vector<std::uint8_t> ports = {2, 3};
  std::string name = "Dual RS232";  // USB product string
};

struct Write {
  std::size_t device;
  int channel;  // 0 = A, 1 = B
  std::vector<std::uint8_t> bytes;
};

struct Stats {
  std::uint32_t opens = 0;          // ftdi_usb_open_dev calls
  std::uint32_t resets = 0;         // SIO resets, opening's own included
  std::uint32_t latency_waits = 0;  // bulk reads that found nothing sent
  std::vector<int> read_sizes;      // of every ftdi_read_data
  std::vector<int> detach_modes;    // module_detach_mode at each open
  std::vector<Write> writes;
};

// No adapters, fresh statistics. (Before any call, the bus holds one
// FT2232D at bus 1, ports 2.3, unless FAKE_LIBFTDI is "none".)
void clear();
// Plugs an adapter in; its index.
std::size_t add(const DeviceInfo& info);
void unplug(std::size_t device);
// The same adapter at the same socket, with a new device number, fresh
// chip state and the serial driver bound.
void replug(std::size_t device);
bool serial_driver_bound(std::size_t device, int channel);
model::MpsseEngine& engine(std::size_t device, int channel);
model::SpiTarget& target(std::size_t device, int channel);
Stats& stats();

}  // namespace vrx::ftdi::fake
