#pragma once
// A model of an FTDI chip's MPSSE command processor, written from the
// published command set: it executes command bytes into levels on SK, DO,
// CS and DI (ADBUS0..3), clocks an SPI target on them and queues the
// reply bytes for the host. Commands it does not model are counted. With
// VRX5120_TRACE set, the pins go to a VCD file (pin_trace.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "blocks/spi_clock.h"
#include "ftdi/model/pin_trace.h"
#include "ftdi/model/spi_target.h"

namespace vrx::ftdi::model {

class MpsseEngine {
 public:
  // A chip without a high byte (FT4232H) answers 0x82 and 0x83 as unknown
  // opcodes.
  MpsseEngine(SpiTarget& target, bool high_speed, bool high_byte = true);
  ~MpsseEngine();
  MpsseEngine(const MpsseEngine&) = delete;
  MpsseEngine& operator=(const MpsseEngine&) = delete;

  // Nanoseconds on the owner's clock: the time between two writes of
  // commands is shown in the trace as what passed on it. By default the
  // steady clock; a model with a virtual clock gives that.
  using Clock = std::function<std::uint64_t()>;
  void set_trace_clock(Clock now_ns);

  // Bytes from the host, in MPSSE mode. A command may span writes.
  void feed(const std::uint8_t* bytes, std::size_t count);
  // Bit-mode reset: leaves MPSSE, drops a partial command.
  void leave_mpsse();

  // Replies produced, and those released to the host by send-immediate.
  std::vector<std::uint8_t>& held_replies() { return held_; }
  std::vector<std::uint8_t>& sent_replies() { return sent_; }

  std::uint8_t low_value() const { return low_value_; }
  std::uint8_t low_direction() const { return low_direction_; }
  std::uint8_t high_value() const { return high_value_; }
  std::uint8_t high_direction() const { return high_direction_; }
  bool loopback() const { return loopback_; }
  // SK frequency from the divisor and, on high-speed chips, divide-by-5.
  std::uint32_t clock_hz() const;
  bool adaptive_clocking() const { return adaptive_; }
  bool three_phase_clocking() const { return three_phase_; }
  std::uint32_t unmodelled_commands() const { return unmodelled_; }

 private:
  // Length of the command at the start of bytes, 0 if not all there yet.
  std::size_t command_length(const std::uint8_t* bytes,
                             std::size_t count) const;
  void execute(const std::uint8_t* command, std::size_t length);
  void shift(const std::uint8_t* command, std::size_t length);
  bool clock_one_bit(std::uint8_t opcode, bool out_bit);
  void set_low(std::uint8_t value, std::uint8_t direction);
  void drive(std::uint8_t pin, bool level);
  void show_target();
  bool di() const;
  void reply(std::uint8_t byte) { held_.push_back(byte); }
  // The trace's time moves on by what passed on the owner's clock.
  void catch_up();
  // The trace's time moves on by this many SK half periods.
  void pass_half_periods(std::uint32_t count);
  // 60 MHz on a high-speed chip with divide-by-5 off, else 12 MHz.
  blocks::ClockBase clock_base() const {
    return high_speed_ && !divide_by_5_ ? blocks::ClockBase::k60MHz
                                        : blocks::ClockBase::k12MHz;
  }

  SpiTarget& target_;
  bool high_speed_;
  bool high_byte_;
  std::vector<std::uint8_t> partial_;
  std::vector<std::uint8_t> held_;
  std::vector<std::uint8_t> sent_;
  std::uint8_t low_value_ = 0;
  std::uint8_t low_direction_ = 0;
  std::uint8_t high_value_ = 0;
  std::uint8_t high_direction_ = 0;
  std::uint16_t divisor_ = 0;
  bool divide_by_5_ = true;  // high-speed chips start at 12 MHz
  bool loopback_ = false;
  bool adaptive_ = false;
  bool three_phase_ = false;
  std::uint32_t unmodelled_ = 0;
  PinTrace* trace_ = PinTrace::claim();
  Clock trace_clock_;
  std::uint64_t clock_seen_ns_ = 0;
};

}  // namespace vrx::ftdi::model
