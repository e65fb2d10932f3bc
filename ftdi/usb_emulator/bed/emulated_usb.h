#pragma once
// A test bed of emulated FTDI adapters on emulated USB: umockdev's sysfs
// and device nodes, so that the real libusb-1.0 and libftdi1 (in this
// process and in its children) find and drive them. Needs umockdev's
// preload: main() calls reexec_under_umockdev() first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/bed/emulated_adapter.h"
#include "ftdi/usb_emulator/bed/usb_event.h"

namespace vrx::ftdi::emulator {

// Runs this program again under umockdev-wrapper unless it already runs
// under umockdev's preload (and lets ASan accept a preload before it).
void reexec_under_umockdev(int argc, char** argv);

class EmulatedUsb {
 public:
  EmulatedUsb();
  ~EmulatedUsb();
  EmulatedUsb(const EmulatedUsb&) = delete;
  EmulatedUsb& operator=(const EmulatedUsb&) = delete;

  // Plugs an adapter in (and the hubs its ports need); its index.
  int plug(const AdapterSetup& setup);
  void unplug(int adapter);
  // Plugged in again at the same port path: a new device number, a chip
  // fresh from power-on.
  void replug(int adapter);
  // The adapter is pulled out as the host's nth bulk write from now
  // reaches it; its sysfs entry stays until replug() or unplug().
  void unplug_at_write(int adapter, std::uint32_t nth);

  bool present(int adapter);
  std::uint8_t device_number(int adapter);
  std::string driver(int adapter, int interface);
  // How often its device node was opened (by libusb) since plugged in.
  std::uint32_t opens(int adapter);
  // "1-2.3" for bus 1, ports 2.3.
  std::string port_name(int adapter);

  // A serial program opens the channel's tty and writes to it, through the
  // bound serial driver (ftdi_sio): its requests (serial_driver.h) and the
  // bytes reach the chip as the driver sends them, logged as client 0.
  // False, with nothing sent, when the driver is not bound.
  bool serial_port_opened(int adapter, int interface);
  bool serial_port_written(int adapter, int interface, const Bytes& bytes);

  std::vector<UsbEvent> events();
  void clear_events();
  // Calls fn with the adapter under the emulator's lock (the chip is
  // served from another thread).
  void with_adapter(int adapter,
                    const std::function<void(EmulatedAdapter&)>& fn);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vrx::ftdi::emulator
