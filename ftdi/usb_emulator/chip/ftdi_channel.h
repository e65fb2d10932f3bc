#pragma once
// One channel (interface) of an emulated FTDI chip, as the chip's USB side
// sees it: the vendor requests that reach it, the bytes the host writes,
// and the bulk IN packets it answers with. Behind it, on an MPSSE channel,
// the project's MPSSE engine model with its SPI target.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

#include "ftdi/model/mpsse_engine.h"
#include "ftdi/model/spi_target.h"
#include "ftdi/usb_emulator/chip/chip_info.h"

namespace vrx::ftdi::emulator {

using Clock = std::chrono::steady_clock;

// Two modem-status bytes begin every bulk IN packet.
inline constexpr std::uint8_t kModemStatus0 = 0x32;
inline constexpr std::uint8_t kModemStatus1 = 0x60;

class FtdiChannel {
 public:
  // `packet`: the bulk packet size at the speed the adapter runs at.
  FtdiChannel(const ChipInfo& info, bool has_mpsse, std::size_t packet);

  // SIO reset: both buffers dropped, the UART settings back to default.
  void reset(Clock::time_point now);
  // Drops what the host sent and the chip has not executed yet.
  void purge_host_to_chip();
  // Drops replies not yet sent to the host.
  void purge_chip_to_host(Clock::time_point now);
  void set_latency_ms(std::uint8_t ms) { latency_ms_ = ms == 0 ? 1 : ms; }
  std::uint8_t latency_ms() const { return latency_ms_; }
  void set_bit_mode(std::uint8_t mask, std::uint8_t mode);
  void set_baud_divisor(std::uint32_t divisor) { baud_divisor_ = divisor; }
  std::uint32_t baud_divisor() const { return baud_divisor_; }
  bool in_mpsse() const { return mpsse_; }

  // The host's bytes on the bulk OUT endpoint. With an engine delay, the
  // engine runs them only that long after `now`, and not before an IN
  // transfer has asked once: the first IN after a write never finds its
  // replies ready.
  void host_wrote(const std::uint8_t* bytes, std::size_t count,
                  Clock::time_point now = Clock::now());
  void set_engine_delay(std::chrono::milliseconds delay) {
    engine_delay_ = delay;
  }
  // Bytes that go to the host in a packet of their own, before anything
  // else, at the next bulk IN transfer (as a stray byte would).
  void send_stray(const Bytes& bytes) {
    stray_.insert(stray_.end(), bytes.begin(), bytes.end());
  }

  // Appends the packets the chip would send now to a bulk IN transfer
  // with `room` bytes left (a multiple of the packet size): full packets
  // when it holds that much, the rest when 0x87 released it, a short (or
  // status-only) packet when the latency timer ran out. True when the
  // transfer ends with it (a short packet, or no room left).
  bool serve_in(Bytes& into, std::size_t room, Clock::time_point now,
                std::uint32_t& packets);
  // When serve_in will have a packet without new host bytes.
  Clock::time_point next_packet_due() const;

  model::SpiTarget& target() { return target_; }
  model::MpsseEngine* engine() { return engine_.get(); }
  std::uint64_t uart_bytes() const { return uart_bytes_; }

 private:
  std::size_t pending() const;
  // Runs the host's bytes whose time has come (all of them: always).
  void run_due(Clock::time_point now, bool always = false);
  void take(std::size_t count, Bytes& into);

  std::size_t packet_;
  std::chrono::milliseconds engine_delay_{0};
  struct Arrival {
    Clock::time_point due;
    Bytes bytes;
    bool asked = false;  // an IN transfer came since
  };
  std::deque<Arrival> inbox_;  // written, not yet run by the engine
  Bytes stray_;
  model::SpiTarget target_;
  std::unique_ptr<model::MpsseEngine> engine_;
  bool mpsse_ = false;
  std::uint8_t latency_ms_ = 16;
  std::uint32_t baud_divisor_ = 0;
  std::uint64_t uart_bytes_ = 0;
  Clock::time_point last_packet_{};
};

}  // namespace vrx::ftdi::emulator
