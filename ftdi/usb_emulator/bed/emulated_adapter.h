#pragma once
// One emulated adapter: where it is plugged, the chip it is, and its
// channels and kernel drivers; it answers control transfers and bulk
// transfers by endpoint and logs them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/bed/usb_event.h"
#include "ftdi/usb_emulator/chip/chip_info.h"
#include "ftdi/usb_emulator/chip/ftdi_channel.h"

namespace vrx::ftdi::emulator {

// How a test plugs an adapter in.
struct AdapterSetup {
  UsbIdentity identity;
  std::uint8_t bus = 1;
  // Root-hub port first, then the port of every hub below it (1..7 levels).
  std::vector<std::uint8_t> ports = {1};
  // The serial driver (ftdi_sio) is bound to every interface when plugged.
  bool serial_driver = true;
  // The device node's permission bits (0: as umockdev makes it, for its
  // owner), e.g. 0660 as the udev rule gives, 0600 as without it, for a
  // program run as another user.
  unsigned node_mode = 0;
};

class EmulatedAdapter {
 public:
  EmulatedAdapter(int index, const AdapterSetup& setup);

  const AdapterSetup& setup() const { return setup_; }
  const ChipInfo& info() const { return chip_info(setup_.identity.chip); }
  // Bulk packet size at the speed it runs at (64 on a full-speed port).
  std::size_t packet_size() const { return bulk_packet_size(setup_.identity); }
  FtdiChannel& channel(int interface) {
    return *channels_.at(static_cast<std::size_t>(interface));
  }
  int channels() const { return static_cast<int>(channels_.size()); }

  // A fresh chip on plugging in: power-on state, serial driver bound.
  void power_on();
  std::string& driver(int interface) {
    return drivers_.at(static_cast<std::size_t>(interface));
  }

  // A control transfer; false to stall it. `in` gets an IN transfer's data.
  bool control(const std::uint8_t setup[8], const Bytes& out, Bytes& in,
               Clock::time_point now, UsbEvent& event);
  // The channel behind a bulk endpoint, -1 if none.
  int channel_of_endpoint(std::uint8_t endpoint) const;

 private:
  bool vendor_request(std::uint8_t request, std::uint16_t value,
                      std::uint16_t index, std::uint16_t length, Bytes& in,
                      Clock::time_point now, int& interface);
  bool standard_request(std::uint8_t request, std::uint16_t value,
                        std::uint16_t length, Bytes& in);

  int index_;
  AdapterSetup setup_;
  std::vector<std::unique_ptr<FtdiChannel>> channels_;
  std::vector<std::string> drivers_;
};

}  // namespace vrx::ftdi::emulator
