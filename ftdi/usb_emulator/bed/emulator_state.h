#pragma once
// The emulator's state shared by the test bed (plugging, the log) and the
// usbdevfs server (umockdev's ioctl thread); one mutex guards all of it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/bed/emulated_adapter.h"
#include "ftdi/usb_emulator/bed/usb_event.h"

namespace vrx::ftdi::emulator {

struct PluggedAdapter {
  std::unique_ptr<EmulatedAdapter> adapter;
  std::string syspath;  // /sys/devices/... below the test bed's root
  std::uint8_t device_number = 0;
  std::uint32_t generation = 0;  // one more at every plug-in
  bool present = false;
  std::uint32_t unplug_at_write = 0;  // 0: never; else counts down
  // Device node opens (libusb asks each new one for its capabilities).
  std::uint32_t opens = 0;
};

// A device node: the adapter behind it and the plug-in it belongs to.
struct DeviceNode {
  int adapter;
  std::uint32_t generation;
};

struct EmulatorState {
  std::mutex mutex;
  std::vector<PluggedAdapter> adapters;
  std::map<std::string, DeviceNode> nodes;  // "/dev/bus/usb/001/005"
  std::vector<UsbEvent> log;
  Clock::time_point started = Clock::now();
  std::uint32_t next_client = 1;

  PluggedAdapter& at(int index) {
    return adapters.at(static_cast<std::size_t>(index));
  }
  double since_start_ms(Clock::time_point t) const {
    return std::chrono::duration<double, std::milli>(t - started).count();
  }
  // The adapter behind a node if it is still plugged in as then.
  PluggedAdapter* live(const std::string& devnode, int& index) {
    const auto it = nodes.find(devnode);
    if (it == nodes.end()) return nullptr;
    index = it->second.adapter;
    PluggedAdapter& plugged = at(index);
    if (!plugged.present || plugged.generation != it->second.generation)
      return nullptr;
    return &plugged;
  }
};

}  // namespace vrx::ftdi::emulator
