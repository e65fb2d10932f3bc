#pragma once
// What an adapter needs of USB: the list of adapters, and per opened channel
// the few operations of its FTDI chip. libftdi_transport.cpp serves them
// from libftdi1; the tests serve them from a model of the MPSSE engine.
// Every call returns an FTCSPI status; a failing one leaves its reason in
// last_error(), after the reasons of failures earlier in the same call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ftdi/mpsse/mpsse_setup.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi {

struct AdapterInfo {
  std::string description;  // USB product string, then " A" or " B"
  std::uint32_t location_id;
  // Changes when the adapter is plugged in again (bus and device number):
  // a handle opened before belongs to a device that is gone.
  std::uint32_t connection = 0;
  // The physical adapter's USB bus and port path ("1-2.3"): the same for
  // every channel of one adapter.
  std::string bus_path;
};

class UsbChannel {
 public:
  virtual ~UsbChannel() = default;
  virtual ChipKind chip() const = 0;
  virtual std::uint32_t reset() = 0;
  // Drops the replies on their way to the host, in the chip and here;
  // commands still queued for the engine are kept.
  virtual std::uint32_t purge_replies() = 0;
  virtual std::uint32_t set_latency_timer(std::uint8_t ms) = 0;
  virtual std::uint32_t set_bit_mode(std::uint8_t mask, std::uint8_t mode) = 0;
  // One USB write of all the bytes.
  virtual std::uint32_t write(const std::uint8_t* bytes, std::size_t count) = 0;
  // Appends at most at_most bytes that have arrived, possibly none after
  // one latency period.
  virtual std::uint32_t read_some(std::vector<std::uint8_t>& into,
                                  std::size_t at_most) = 0;
  // Reply bytes already received and not yet taken by read_some.
  virtual bool holds_unread_replies() const { return false; }
  // The adapter was found unplugged: nothing more reaches it.
  virtual bool gone() const { return false; }
  // Releases the interface (the serial driver, if it had it, comes back).
  virtual std::uint32_t close() = 0;
};

class UsbBus {
 public:
  virtual ~UsbBus() = default;
  // Every channel with an MPSSE engine, in a stable order.
  virtual std::uint32_t list(std::vector<AdapterInfo>& adapters) = 0;
  // The channel at that location as a listing gives it, reading the
  // strings of its adapter only; kFtcDeviceNotFound if none is there.
  virtual std::uint32_t describe(std::uint32_t location_id, AdapterInfo& info);
  virtual std::uint32_t open(std::uint32_t location_id,
                             std::unique_ptr<UsbChannel>& channel) = 0;
  virtual std::uint64_t now_ms() = 0;
  virtual void sleep_ms(std::uint32_t ms) = 0;

  // Why the latest failing call failed, "" if none since clear_error():
  // the first failure first, a later one (a clean-up's) after it.
  const std::string& last_error() const { return last_error_; }
  void clear_error() { last_error_.clear(); }
  std::uint32_t fail(std::uint32_t status, const std::string& reason) {
    if (!last_error_.empty()) last_error_.append("; then ");
    last_error_.append(reason);
    return status;
  }

 private:
  std::string last_error_;
};

// Without a cheaper way of its own: the whole listing.
inline std::uint32_t UsbBus::describe(std::uint32_t location_id,
                                      AdapterInfo& info) {
  std::vector<AdapterInfo> adapters;
  if (const std::uint32_t s = list(adapters); s != 0) return s;
  for (const AdapterInfo& adapter : adapters)
    if (adapter.location_id == location_id) {
      info = adapter;
      return 0;
    }
  return vrx::spi::kFtcDeviceNotFound;
}

// The transport this build links in.
UsbBus& usb_bus();

inline constexpr std::uint8_t kBitModeReset = 0x00;
inline constexpr std::uint8_t kBitModeMpsse = 0x02;

}  // namespace vrx::ftdi
