#pragma once
// The emulator's state shared by the test bed (plugging, the log) and the
// usbdevfs server (umockdev's ioctl thread); one mutex guards all of it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
  // Faults to come, each 0 for never, else counting down the host's
  // transfers of that kind from when it was set: pulled out as the nth
  // bulk write, bulk IN or vendor request arrives (the IN waits for its
  // reply when it happens); the nth bulk write completes having taken only
  // partial_write_bytes. Cleared at every plug-in.
  std::uint32_t unplug_at_write = 0;
  std::uint32_t unplug_at_read = 0;
  std::uint32_t unplug_at_control = 0;
  std::uint32_t partial_write_at = 0;
  std::size_t partial_write_bytes = 0;
  // Endpoints stalled: their transfers fail with EPIPE until CLEAR_HALT.
  std::set<std::uint8_t> halted;
  // No URB completes sooner than this after its submission (kept over
  // plug-ins).
  std::chrono::milliseconds urb_latency{0};
  std::chrono::milliseconds engine_delay{0};
  // The ttyUSB number of each interface while ftdi_sio has it, else -1.
  std::vector<int> ttys;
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
  // Called (the mutex held) after a driver may have changed on the
  // adapter, so that its sysfs entries follow.
  std::function<void(int adapter)> drivers_changed;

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
