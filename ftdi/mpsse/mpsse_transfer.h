#pragma once
// FTCSPI's two transfers as MPSSE command bytes, with no I/O: the argument
// checks (in FTCSPI's order, with its statuses), the bytes of one write or
// read, and the reply bytes into the caller's read buffer.
#include <cstdint>
#include <vector>

namespace vrx::ftdi {

using Bytes = std::vector<std::uint8_t>;

// What an open adapter keeps between transfers.
struct PinState {
  std::uint8_t low_value = 0;  // ADBUS4..7 levels under every transfer
  std::uint8_t high_value = 0;
  std::uint8_t high_direction = 0;  // ACBUS outputs
  // The chip has a high byte (0x82/0x83); without one, no transfer may
  // drive or read a high pin.
  bool high_byte = true;
};

// Start-condition record: SK idle level, DO level, CS idle level, CS pin.
// High-pin record: for GPIOH1..4 a "use" flag, then the level.
// Write-complete record: wait flag, pin (0 DI, 1..4 GPIOH1..4), the level
// that means complete, timeout in ms.
struct WriteCall {
  const std::uint32_t* start_condition;
  std::uint32_t msb_first;
  std::uint32_t positive_edge;
  std::uint32_t control_bits;
  const std::uint8_t* control;
  std::uint32_t control_bytes;
  std::uint32_t write_data;
  std::uint32_t data_bits;
  const std::uint8_t* data;
  std::uint32_t data_bytes;
  const std::uint32_t* write_complete;
  std::uint32_t* high_pins;
};

struct ReadCall {
  const std::uint32_t* start_condition;
  std::uint32_t control_msb_first;
  std::uint32_t control_positive_edge;
  std::uint32_t control_bits;
  const std::uint8_t* control;
  std::uint32_t control_bytes;
  std::uint32_t data_msb_first;
  std::uint32_t data_positive_edge;
  std::uint32_t data_bits;
  std::uint8_t* data;
  std::uint32_t* bytes_returned;
  std::uint32_t* high_pins;
};

inline constexpr std::uint32_t kMaxControlBits = 2040;
inline constexpr std::uint32_t kMaxControlBytes = 255;
inline constexpr std::uint32_t kMinDataBits = 2;
inline constexpr std::uint32_t kMaxDataBits = 524280;
inline constexpr std::uint32_t kMaxDataBytes = 65535;

// 0, or FTCSPI's status for the first argument it refuses.
std::uint32_t check_write(const WriteCall& call, const PinState& pins);
std::uint32_t check_read(const ReadCall& call, const PinState& pins);

// The bytes of one checked write: high byte (if the chip has one), CS asserted,
// control bits, data bits, CS released. Flagged high pins change the saved high
// byte.
void append_write(const WriteCall& call, PinState& pins, Bytes& out);

// The bytes of one checked read: CS asserted, control bits, the read, CS
// released, send immediate. Its reply is reply_bytes(data_bits) long.
void append_read(const ReadCall& call, const PinState& pins, Bytes& out);
std::uint32_t reply_bytes(std::uint32_t data_bits);
// The ADBUS levels a checked transfer leaves behind, CS released.
std::uint8_t released_levels(const std::uint32_t* start_condition,
                             const PinState& pins);
// Copies the reply into the read buffer and reports its length.
void deliver_reply(const std::uint8_t* reply, std::uint32_t count,
                   const ReadCall& call);

// High pins: a read reports the levels of flagged pins, read before it.
bool any_high_pin_flagged(const std::uint32_t* high_pins);
void append_high_pin_poll(Bytes& out);  // one byte of reply
void store_high_pin_levels(std::uint8_t high_byte, std::uint32_t* high_pins);

// Waiting for the write-complete pin after a write.
bool wants_write_complete(const WriteCall& call);
void append_write_complete_poll(const WriteCall& call, Bytes& out);
bool write_completed(const WriteCall& call, std::uint8_t polled_byte);
std::uint32_t write_complete_timeout_ms(const WriteCall& call);

}  // namespace vrx::ftdi
