#pragma once
// A test bed of emulated FTDI adapters on emulated USB: umockdev's sysfs
// and device nodes, so that the real libusb-1.0 and libftdi1 (in this
// process and in its children) find and drive them. Needs umockdev's
// preload: main() calls reexec_under_umockdev() first.
//
// sysfs follows the kernel's layout (sysfs_entries.h): under
// /sys/bus/usb/devices/<bus>-<ports>/ the device's idVendor, idProduct,
// bcdDevice, manufacturer, product, serial, descriptors; per channel
// <bus>-<ports>:1.N/ with its driver link (ftdi_sio, usbfs while claimed)
// and ttyUSBn/ while ftdi_sio has it.
//
// Running a program against emulated adapters: the program must be a
// child of the process that holds the EmulatedUsb (it inherits umockdev's
// preload and test bed), as tests/child_process.h runs the tool, Python
// and a C program. From a shell, the launcher does that:
//   build/native/ftdi/usb_emulator/ftdi_emulated_adapter FT2232H,FT232H -- //
//   vrx5120 --ftcspi build/native/ftdi/libFTCSPI.so devices
// (run/emulated_adapter_main.cpp; scripts/emulated-adapter wraps it with
// the build tree's tool and FTCSPI): it plugs the chips named in on root
// ports 1, 2, ... of bus 1, serves the command until it ends, and exits
// with its status.
#include <chrono>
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
  // Gone as the nth bulk IN transfer from now is submitted (it then ends
  // with ESHUTDOWN, as a pending one does), or as the nth vendor request
  // goes (it fails with ENODEV).
  void unplug_at_read(int adapter, std::uint32_t nth);
  void unplug_at_control(int adapter, std::uint32_t nth);
  // The nth bulk write from now completes with success having taken only
  // the first `bytes` bytes (the rest never reach the chip).
  void partial_write(int adapter, std::uint32_t nth, std::size_t bytes);
  // The endpoint (0x02 OUT, 0x81 IN for channel A; 0x04, 0x83 for B)
  // stalls: its transfers fail with EPIPE until the host clears the halt.
  void stall(int adapter, std::uint8_t endpoint);
  // Bytes in a bulk IN packet of their own, ahead of any reply, at the
  // channel's next IN transfer.
  void send_stray(int adapter, int interface, const Bytes& bytes);
  // Closer to a chip's timing: no URB completes sooner than `urb` after it
  // was submitted, and the engine's replies to a write are ready only
  // `engine` after it arrived, so that an IN can come before its reply.
  // Kept over replugs; 0 and 0 by default.
  void set_timing(int adapter, std::chrono::milliseconds urb,
                  std::chrono::milliseconds engine);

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
