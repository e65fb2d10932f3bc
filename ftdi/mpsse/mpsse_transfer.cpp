/*
 * Turns a checked SPI write or read call into the MPSSE command bytes for one chip-select frame,
 * and interprets the bytes that come back; it does no I/O itself. A call goes through check_write
 * or check_read first, because the append functions use its pointers and pin numbers without
 * testing them. PinState carries the pin levels and directions between calls: append_write updates
 * the high byte in it, and the checks and later frames rely on that. After the frame, the poll
 * functions build status requests, and their answers are tested or stored here.
 */
#include "ftdi/mpsse/mpsse_transfer.h"

#include "ftdi/mpsse/mpsse_opcodes.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi {

namespace {

using namespace vrx::spi;

// Word positions in the caller's start-condition and write-complete arrays, so the order is part
// of the interface and each array needs four words.
enum StartWord { kClockIdle, kDataOut, kChipSelectIdle, kChipSelectPin };
enum CompleteWord { kWait, kWaitPin, kCompleteLevel, kTimeoutMs };
constexpr std::uint32_t kHighPins = 4;

// Rounds up: 9 bits need 2 bytes. Counts close to the 32-bit limit would wrap in the addition, so
// the checks test the bit range before calling this.
constexpr std::uint32_t bytes_for(std::uint32_t bits) {
  return (bits + 7U) / 8U;
}

// Split a length field into the low-then-high order MPSSE expects: 300 (0x12c) goes out as 0x2c,
// 0x01. Bits above 16 are dropped.
std::uint8_t low(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
std::uint8_t high(std::uint32_t v) { return static_cast<std::uint8_t>(v >> 8); }

std::uint8_t write_opcode(std::uint32_t msb_first, std::uint32_t positive) {
  return static_cast<std::uint8_t>(kWriteDo |
                                   (positive != 0 ? 0 : kWriteOnFallingEdge) |
                                   (msb_first != 0 ? 0 : kLsbFirst));
}

// FTCSPI's falling-edge reads also carry the (unused) falling-edge write
// bit: 0x25/0x27 rather than 0x24/0x26. The engine decodes them alike.
std::uint8_t read_opcode(std::uint32_t msb_first, std::uint32_t positive) {
  return static_cast<std::uint8_t>(
      kReadDi | (positive != 0 ? 0 : kReadOnFallingEdge | kWriteOnFallingEdge) |
      (msb_first != 0 ? 0 : kLsbFirst));
}

// Whole bytes through the byte command, the last 1..8 bits through the bit
// command; so a multiple of 8 bits always ends with an 8-bit command.
void append_shift_out(std::uint8_t opcode, const std::uint8_t* bytes,
                      std::uint32_t bits, Bytes& out) {
  // A call may have no control bits; without this return, bits - 1U would wrap and ask for a huge
  // block.
  if (bits == 0) return;
  const std::uint32_t whole = (bits - 1U) / 8U;
  // Length fields hold the count minus one. For 20 bits, whole is 2: the byte command carries
  // length 1 and two bytes, then the bit command carries 3 for the last four bits, taken from
  // bytes[2].
  if (whole > 0) {
    out.insert(out.end(), {opcode, low(whole - 1U), high(whole - 1U)});
    out.insert(out.end(), bytes, bytes + whole);
  }
  out.insert(out.end(), {static_cast<std::uint8_t>(opcode | kBitMode),
                         low(bits - 8U * whole - 1U), bytes[whole]});
}

// Needs at least one bit, as bits - 1U would wrap at 0; check_read refuses counts below
// kMinDataBits.
void append_shift_in(std::uint8_t opcode, std::uint32_t bits, Bytes& out) {
  const std::uint32_t whole = (bits - 1U) / 8U;
  if (whole > 0)
    out.insert(out.end(), {opcode, low(whole - 1U), high(whole - 1U)});
  out.insert(out.end(), {static_cast<std::uint8_t>(opcode | kBitMode),
                         low(bits - 8U * whole - 1U)});
}

// ADBUS levels with CS idle and with CS active.
struct ChipSelectLevels {
  std::uint8_t idle;
  std::uint8_t active;
};

// Other chip selects keep their level from pins.low_value; only the chosen one is forced both
// ways. With low_value 0, SK and DO low and ADBUS3 idling high, idle is 0x08 and active 0x00.
ChipSelectLevels chip_select_levels(const std::uint32_t* start,
                                    const PinState& pins) {
  const std::uint8_t base = static_cast<std::uint8_t>(
      pins.low_value | (start[kClockIdle] != 0 ? kSk : 0) |
      (start[kDataOut] != 0 ? kDo : 0));
  const std::uint8_t cs = chip_select_bit(start[kChipSelectPin]);
  const auto with = static_cast<std::uint8_t>(base | cs);
  const auto without = static_cast<std::uint8_t>(base & ~cs);
  return start[kChipSelectIdle] != 0 ? ChipSelectLevels{with, without}
                                     : ChipSelectLevels{without, with};
}

std::uint32_t check_start(const std::uint32_t* start,
                          const std::uint8_t* control) {
  if (start == nullptr) return kFtcNullInitialConditionBufferPointer;
  if (control == nullptr) return kFtcNullWriteControlBufferPointer;
  // A pin of 5 would shift chip_select_bit's mask out of the byte, leaving no chip select at all.
  if (start[kChipSelectPin] > kMaxChipSelectPin)
    return kFtcInvalidChipSelectPin;
  return 0;
}

std::uint32_t check_control(std::uint32_t bits, std::uint32_t bytes) {
  if (bits > kMaxControlBits) return kFtcInvalidNumberControlBits;
  if (bytes < 1 || bytes > kMaxControlBytes)
    return kFtcInvalidNumberControlBytes;
  if (bytes < bytes_for(bits)) return kFtcNumberControlBytesTooSmall;
  return 0;
}

// high_pin counts from 1, so pin 1 is bit 0; a 0 here would make the shift count wrap.
bool is_output(const PinState& pins, std::uint32_t high_pin) {
  return (pins.high_direction >> (high_pin - 1U) & 1U) != 0;
}

// The words come in pairs, a flag and then a level. A flagged pin must be an output; the level
// word is not looked at.
std::uint32_t check_high_pins(const std::uint32_t* high_pins,
                              const PinState& pins) {
  if (high_pins == nullptr) return kFtcNullOutputPinsBufferPointer;
  // Without a high byte no pin can be driven or read (no 0x82/0x83).
  for (std::uint32_t pin = 1; pin <= kHighPins; ++pin)
    if (high_pins[2 * (pin - 1)] != 0 &&
        (!pins.high_byte || !is_output(pins, pin)))
      return kFtcInvalidConfigurationHigherGpioPin;
  return 0;
}

}  // namespace

// Returns 0 or the status of the first failing test, so the order decides which error is reported.
// The clock words are compared as they stand: an idle word of 2 does not match a positive_edge of
// 1.
std::uint32_t check_write(const WriteCall& call, const PinState& pins) {
  if (const auto s = check_start(call.start_condition, call.control); s != 0)
    return s;
  // Raw comparison: falling-edge writes need SK idle low, rising-edge ones
  // SK idle high.
  if (call.start_condition[kClockIdle] != call.positive_edge)
    return kFtcInvalidInitClockPinState;
  if (const auto s = check_control(call.control_bits, call.control_bytes);
      s != 0)
    return s;
  // Without a data phase the data pointer and sizes are ignored and may hold anything.
  if (call.write_data != 0) {
    if (call.data == nullptr) return kFtcNullWriteDataBufferPointer;
    if (call.data_bits < kMinDataBits || call.data_bits > kMaxDataBits)
      return kFtcInvalidNumberWriteDataBits;
    if (call.data_bytes < 1 || call.data_bytes > kMaxDataBytes)
      return kFtcInvalidNumberWriteDataBytes;
    if (call.data_bytes < bytes_for(call.data_bits))
      return kFtcNumberWriteDataBytesTooSmall;
  }
  if (const auto s = check_high_pins(call.high_pins, pins); s != 0) return s;
  const std::uint32_t* wait = call.write_complete;
  if (wait == nullptr) return kFtcNullWaitDataWriteBufferPointer;
  // Pin 0 waits on DI, which exists on every chip; pins 1 to 4 need a high byte and must be
  // inputs.
  if (wait[kWait] != 0) {
    if (wait[kWaitPin] > kHighPins) return kFtcInvalidDataWriteCompletePin;
    if (wait[kWaitPin] > 0 &&
        (!pins.high_byte || is_output(pins, wait[kWaitPin])))
      return kFtcInvalidConfigurationHigherGpioPin;
  }
  return 0;
}

std::uint32_t check_read(const ReadCall& call, const PinState& pins) {
  if (const auto s = check_start(call.start_condition, call.control); s != 0)
    return s;
  // FTCSPI compares SK's idle level with the control bits' edge here too.
  if (call.start_condition[kClockIdle] != call.control_positive_edge)
    return kFtcInvalidInitClockPinState;
  if (const auto s = check_control(call.control_bits, call.control_bytes);
      s != 0)
    return s;
  if (call.data == nullptr) return kFtcNullReadDataBufferPointer;
  if (call.data_bits < kMinDataBits || call.data_bits > kMaxDataBits)
    return kFtcInvalidNumberReadDataBits;
  return check_high_pins(call.high_pins, pins);
}

void append_write(const WriteCall& call, PinState& pins, Bytes& out) {
  for (std::uint32_t pin = 1; pin <= kHighPins; ++pin) {
    if (call.high_pins[2 * (pin - 1)] == 0) continue;
    const auto bit = static_cast<std::uint8_t>(1U << (pin - 1U));
    // Pins not flagged keep the level of earlier writes: from 0x0f, setting pin 2 low gives 0x0d.
    pins.high_value = static_cast<std::uint8_t>(
        call.high_pins[2 * (pin - 1) + 1] != 0 ? pins.high_value | bit
                                               : pins.high_value & ~bit);
  }
  // This transfer drives GPIOH1..4 only; ACBUS4..7 become inputs.
  pins.high_value &= 0x0f;
  pins.high_direction &= 0x0f;
  if (pins.high_byte)
    out.insert(out.end(), {kSetHighByte, pins.high_value, pins.high_direction});

  const ChipSelectLevels cs = chip_select_levels(call.start_condition, pins);
  // SK and DO take their starting levels together with the active chip select. It then stays
  // active through control and data, so both belong to one frame.
  out.insert(out.end(), {kSetLowByte, cs.active, kLowDirection});
  const std::uint8_t opcode = write_opcode(call.msb_first, call.positive_edge);
  append_shift_out(opcode, call.control, call.control_bits, out);
  if (call.write_data != 0)
    append_shift_out(opcode, call.data, call.data_bits, out);
  out.insert(out.end(), {kSetLowByte, cs.idle, kLowDirection});
}

// Leaves the high byte alone. Control and data phases have their own edge and bit order, hence two
// opcodes.
void append_read(const ReadCall& call, const PinState& pins, Bytes& out) {
  const ChipSelectLevels cs = chip_select_levels(call.start_condition, pins);
  out.insert(out.end(), {kSetLowByte, cs.active, kLowDirection});
  append_shift_out(
      write_opcode(call.control_msb_first, call.control_positive_edge),
      call.control, call.control_bits, out);
  append_shift_in(read_opcode(call.data_msb_first, call.data_positive_edge),
                  call.data_bits, out);
  out.insert(out.end(), {kSetLowByte, cs.idle, kLowDirection, kSendImmediate});
}

std::uint8_t released_levels(const std::uint32_t* start_condition,
                             const PinState& pins) {
  return chip_select_levels(start_condition, pins).idle;
}

// The final bit command answers with one byte however few bits it reads, so 20 bits give 3 bytes
// and 16 give 2.
std::uint32_t reply_bytes(std::uint32_t data_bits) {
  return bytes_for(data_bits);
}

// Bytes are copied as the engine packed them: in a short last byte, MSB-first bits sit at the low
// end and LSB-first bits at the high end. call.data must have room for count bytes.
void deliver_reply(const std::uint8_t* reply, std::uint32_t count,
                   const ReadCall& call) {
  for (std::uint32_t i = 0; i < count; ++i) call.data[i] = reply[i];
  if (call.bytes_returned != nullptr) *call.bytes_returned = count;
}

bool any_high_pin_flagged(const std::uint32_t* high_pins) {
  for (std::uint32_t pin = 1; pin <= kHighPins; ++pin)
    if (high_pins[2 * (pin - 1)] != 0) return true;
  return false;
}

// One reply byte is expected, which holds only on chips with a high byte; others answer with the
// two-byte bad-command echo.
void append_high_pin_poll(Bytes& out) {
  out.insert(out.end(), {kGetHighByte, kSendImmediate});
}

// Overwrites the level word of flagged pins only. A byte of 0x05 stores 1 for pins 1 and 3 and 0
// for pin 2.
void store_high_pin_levels(std::uint8_t high_byte, std::uint32_t* high_pins) {
  for (std::uint32_t pin = 1; pin <= kHighPins; ++pin)
    if (high_pins[2 * (pin - 1)] != 0)
      high_pins[2 * (pin - 1) + 1] =
          static_cast<unsigned>(high_byte) >> (pin - 1U) & 1U;
}

bool wants_write_complete(const WriteCall& call) {
  return call.write_complete[kWait] != 0;
}

void append_write_complete_poll(const WriteCall& call, Bytes& out) {
  out.insert(out.end(),
             {call.write_complete[kWaitPin] == 0 ? kGetLowByte : kGetHighByte,
              kSendImmediate});
}

// The byte must come from this call's own poll: mask 0x04 means DI in the low byte but pin 3 in
// the high byte. Any non-zero complete level counts as high.
bool write_completed(const WriteCall& call, std::uint8_t polled_byte) {
  const std::uint32_t pin = call.write_complete[kWaitPin];
  const std::uint8_t bit =
      pin == 0 ? kDi : static_cast<std::uint8_t>(1U << (pin - 1U));
  return ((polled_byte & bit) != 0) ==
         (call.write_complete[kCompleteLevel] != 0);
}

std::uint32_t write_complete_timeout_ms(const WriteCall& call) {
  return call.write_complete[kTimeoutMs];
}

}  // namespace vrx::ftdi
