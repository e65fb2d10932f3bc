#pragma once
// One opened adapter: its SPI set-up and FTCSPI's two transfers, as USB
// writes and reads of the bytes the MPSSE layer builds.
#include <cstdint>
#include <memory>

#include "ftdi/mpsse/mpsse_transfer.h"
#include "ftdi/usb/usb_transport.h"

namespace vrx::ftdi {

class Adapter {
 public:
  Adapter(UsbBus& bus, std::unique_ptr<UsbChannel> channel,
          std::uint32_t location_id, std::uint32_t connection);
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  std::uint32_t location_id() const { return location_id_; }
  // The plug-in of the adapter this handle was opened on.
  std::uint32_t connection() const { return connection_; }

  std::uint32_t init(std::uint32_t clock_divisor);
  // One USB write; a wait for the write-complete pin only when asked.
  std::uint32_t write(const WriteCall& call);
  // One USB write and its reply; the high-pin poll (and its 5 ms sleep)
  // only when a high pin is flagged.
  std::uint32_t read(const ReadCall& call);
  // Hands the channel back safe: CS released, MPSSE left, the interface
  // released. The first failure's status; every step is tried.
  std::uint32_t close();

 private:
  std::uint32_t synchronise();
  // Sends a probe until its echo is the next reply; `status` if none comes
  // within the sync timeout.
  std::uint32_t await_echo(std::uint8_t probe, bool repeat,
                           std::uint32_t status);
  // Before a transfer: re-synchronises when the reply stream may be out of
  // step with the commands.
  std::uint32_t make_sure_in_step();
  std::uint32_t send(const Bytes& bytes);
  // Reads until `count` bytes have arrived, or the timeout's status.
  std::uint32_t receive(std::size_t count, std::uint32_t timeout_ms);
  // Sends out_ (ending in the reply check) and takes its reply of `count`
  // bytes into in_, once the check's answer is found right after it;
  // otherwise in step again and once more.
  std::uint32_t exchange(std::size_t count);
  std::uint32_t wait_for_write_complete(const WriteCall& call);

  UsbBus& bus_;
  std::unique_ptr<UsbChannel> channel_;
  std::uint32_t location_id_;
  std::uint32_t connection_;
  PinState pins_;
  // MPSSE was set by the set-up: commands reach the engine.
  bool mpsse_ = false;
  // ADBUS as the latest transfer left it (CS released); before any, CS
  // (ADBUS3) high.
  std::uint8_t released_ = 0x08;
  // After a failed write, a reply that failed or came late, or bytes
  // nobody asked for, the engine may be inside a command or replies may be
  // on their way: the next transfer re-synchronises first.
  bool out_of_step_ = false;
  // Set by the first initialisation that succeeds: before it, the channel
  // is not in MPSSE mode and a transfer's bytes would go out as UART data.
  bool initialised_ = false;
  Bytes out_;
  Bytes in_;
};

}  // namespace vrx::ftdi
