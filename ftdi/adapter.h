#pragma once
// One opened adapter: its SPI set-up and FTCSPI's two transfers, as USB
// writes and reads of the bytes the MPSSE layer builds.
#include <cstdint>
#include <memory>

#include "ftdi/mpsse_transfer.h"
#include "ftdi/usb_transport.h"

namespace vrx::ftdi {

class Adapter {
 public:
  Adapter(UsbBus& bus, std::unique_ptr<UsbChannel> channel,
          std::uint32_t location_id);
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  std::uint32_t location_id() const { return location_id_; }

  std::uint32_t init(std::uint32_t clock_divisor);
  // One USB write; a wait for the write-complete pin only when asked.
  std::uint32_t write(const WriteCall& call);
  // One USB write and its reply; the high-pin poll (and its 5 ms sleep)
  // only when a high pin is flagged.
  std::uint32_t read(const ReadCall& call);
  std::uint32_t close();

 private:
  std::uint32_t synchronise();
  std::uint32_t send(const Bytes& bytes);
  // Reads until `count` bytes have arrived, or the timeout's status.
  std::uint32_t receive(std::size_t count, std::uint32_t timeout_ms);
  std::uint32_t wait_for_write_complete(const WriteCall& call);
  std::uint32_t drop_stale_replies();

  UsbBus& bus_;
  std::unique_ptr<UsbChannel> channel_;
  std::uint32_t location_id_;
  PinState pins_;
  // A reply was asked for and not all of it taken.
  bool replies_unsure_ = false;
  Bytes out_;
  Bytes in_;
};

}  // namespace vrx::ftdi
