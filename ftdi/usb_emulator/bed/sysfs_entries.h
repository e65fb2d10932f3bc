#pragma once
// The sysfs entries of an emulated adapter beside its device entry, laid
// out as the kernel's, for programs that look for adapters and for who has
// them (/sys/bus/usb/devices/<bus>-<ports> is the device, with idVendor,
// idProduct, bcdDevice, manufacturer, product and serial):
//   <bus>-<ports>:1.N              one interface per channel (N from 0),
//                                  with bInterfaceNumber
//   <bus>-<ports>:1.N/driver       a link to /sys/bus/usb/drivers/<name>
//                                  while a driver has the channel: ftdi_sio,
//                                  or usbfs while a program claims it
//   <bus>-<ports>:1.N/ttyUSBn/tty/ttyUSBn   while ftdi_sio has it (n the
//                                  lowest free number of the test bed)
#include <set>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/bed/emulator_state.h"

namespace vrx::ftdi::emulator {

// The device entry's own attributes (umockdev's "A:" lines).
std::string device_attributes(const UsbIdentity& identity);

// The interface entries' sysfs paths and their description for
// umockdev_testbed_add_from_string.
std::vector<std::string> interface_paths(const PluggedAdapter& plugged);
std::string interface_text(const PluggedAdapter& plugged);

// Makes the driver links and tty entries of the adapter's interfaces
// follow who has each channel now. `sys_dir`: the test bed's /sys;
// `ttys`: the tty numbers in use in the test bed.
void sync_drivers(const std::string& sys_dir, PluggedAdapter& plugged,
                  std::set<int>& ttys);
// Drops the tty entries and links (before the entries are removed).
void drop_drivers(const std::string& sys_dir, PluggedAdapter& plugged,
                  std::set<int>& ttys);

}  // namespace vrx::ftdi::emulator
