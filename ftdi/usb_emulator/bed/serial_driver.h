#pragma once
// What the kernel's serial driver (ftdi_sio) sends to a channel it is
// bound to when a program opens its tty (/dev/ttyUSBn), and what a serial
// program's writes become: vendor requests and bulk OUT bytes on the
// channel, as the driver sends them without usbdevfs. See README.md for
// which of these are inferred.
#include <cstdint>
#include <vector>

#include "ftdi/usb_emulator/chip/chip_info.h"

namespace vrx::ftdi::emulator {

// One vendor request of the driver's (bmRequestType 0x40).
struct SerialRequest {
  std::uint8_t request;
  std::uint16_t value;
  const char* what;
};

// At a tty open, 9600 baud 8N1 as a fresh termios asks: the SIO reset,
// the line settings, no flow control, DTR and RTS raised. None of them is
// a bit mode: they leave MPSSE on if it was on.
const std::vector<SerialRequest>& serial_open_requests();

}  // namespace vrx::ftdi::emulator
