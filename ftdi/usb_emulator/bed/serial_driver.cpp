/*
 * Holds one fixed table of vendor requests, in the order they are listed for a tty open; it is
 * built at first use and shared by reference afterwards.
 */
#include "ftdi/usb_emulator/bed/serial_driver.h"

#include "ftdi/usb_emulator/bed/usb_event.h"

namespace vrx::ftdi::emulator {

const std::vector<SerialRequest>& serial_open_requests() {
  static const std::vector<SerialRequest> requests = {
      {kSioReset, kResetSio, "SIO reset"},
      {kSioData, 0x0008, "8 data bits, no parity, 1 stop bit"},
      {kSioBaudRate, 0x4138, "9600 baud (3 MHz / 312.5)"},
      {kSioFlowControl, 0x0000, "no flow control"},
      {kSioModemControl, 0x0303, "DTR and RTS raised"},
  };
  return requests;
}

}  // namespace vrx::ftdi::emulator
