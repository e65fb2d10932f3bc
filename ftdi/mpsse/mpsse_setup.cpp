#include "ftdi/mpsse/mpsse_setup.h"

#include "ftdi/mpsse/mpsse_opcodes.h"

namespace vrx::ftdi {

Bytes set_up_commands(ChipKind chip, std::uint16_t divisor) {
  // Room for the longest sequence first: an insert into an empty vector
  // trips GCC 12's -Wstringop-overflow at -O3.
  Bytes out;
  out.reserve(16);
  if (is_high_speed(chip))
    out.insert(out.end(), {kDivideBy5On, kAdaptiveOff, kThreePhaseOff});
  const PinState pins = pins_after_setup(chip);
  out.insert(out.end(), {kSetLowByte, pins.low_value, kLowDirection});
  if (pins.high_byte)
    out.insert(out.end(), {kSetHighByte, pins.high_value, pins.high_direction});
  out.insert(out.end(),
             {kClockDivisor, static_cast<std::uint8_t>(divisor),
              static_cast<std::uint8_t>(divisor >> 8), kLoopbackOff});
  return out;
}

PinState pins_after_setup(ChipKind chip) {
  // The D series has GPIOH1..4 only, the FT4232H no high byte at all.
  if (chip == ChipKind::kHighSpeedNoHighByte)
    return PinState{0x00, 0x00, 0x00, false};
  const std::uint8_t high = chip == ChipKind::kHighSpeed ? 0xff : 0x0f;
  return PinState{0x00, high, high, true};
}

Bytes sync_probe(std::uint8_t probe) { return {probe, kSendImmediate}; }

bool is_bad_command_echo(const Bytes& replies, std::uint8_t probe) {
  return replies.size() == kBadCommandEchoBytes &&
         replies[0] == kBadCommandReply && replies[1] == probe;
}

Bytes release_pins(std::uint8_t low_levels) {
  return {kSetLowByte, low_levels, kLowDirection};
}

void append_reply_check(Bytes& out) {
  out.insert(out.end(), {kReplyCheckProbe, kSendImmediate});
}

bool reply_check_follows(const Bytes& received, std::size_t reply) {
  return received.size() == reply + kReplyCheckBytes &&
         received[reply] == kBadCommandReply &&
         received[reply + 1] == kReplyCheckProbe;
}

}  // namespace vrx::ftdi
