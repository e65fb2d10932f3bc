/*
 * Builds the command bytes that set clock, pins and loopback, and recognises the echo of a sync
 * probe. The pin bytes are taken from pins_after_setup, the same function that gives callers the
 * state to start transfers from, so the two agree.
 */
#include "ftdi/mpsse_setup.h"

#include "ftdi/mpsse_opcodes.h"

namespace vrx::ftdi {

std::vector<Bytes> high_speed_clock_setup() {
  return {{kDivideBy5On}, {kAdaptiveOff}, {kThreePhaseOff}};
}

std::vector<Bytes> pin_and_clock_setup(ChipKind chip, std::uint16_t divisor) {
  const PinState pins = pins_after_setup(chip);
  std::vector<Bytes> out = {{kSetLowByte, pins.low_value, kLowDirection}};
  if (pins.high_byte)
    out.push_back({kSetHighByte, pins.high_value, pins.high_direction});
  // The low byte goes first: divisor 0x1234 is sent as 0x34, 0x12.
  out.push_back({kClockDivisor, static_cast<std::uint8_t>(divisor),
                 static_cast<std::uint8_t>(divisor >> 8)});
  out.push_back({kLoopbackOff});
  return out;
}

PinState pins_after_setup(ChipKind chip) {
  // The D series has GPIOH1..4 only, the FT4232H no high byte at all.
  if (chip == ChipKind::kHighSpeedNoHighByte)
    return PinState{0x00, 0x00, 0x00, false};
  // One mask serves as both value and direction, so each output starts high.
  const std::uint8_t high = chip == ChipKind::kHighSpeed ? 0xff : 0x0f;
  return PinState{0x00, high, high, true};
}

Bytes sync_probe(std::uint8_t probe) { return {probe, kSendImmediate}; }

bool is_bad_command_echo(const Bytes& replies, std::uint8_t probe) {
  return replies.size() == kBadCommandEchoBytes &&
         replies[0] == kBadCommandReply && replies[1] == probe;
}

std::uint32_t clock_hz(std::uint32_t divisor) {
  // Integer division truncates: divisor 5 gives 1000000 Hz, and 65535 gives 91.
  return 12000000U / ((1U + divisor) * 2U);
}

}  // namespace vrx::ftdi
