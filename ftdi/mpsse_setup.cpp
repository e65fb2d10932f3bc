#include "ftdi/mpsse_setup.h"

#include "ftdi/mpsse_opcodes.h"

namespace vrx::ftdi {

std::vector<Bytes> high_speed_clock_setup() {
  return {{kDivideBy5On}, {kAdaptiveOff}, {kThreePhaseOff}};
}

std::vector<Bytes> pin_and_clock_setup(ChipKind chip, std::uint16_t divisor) {
  const PinState pins = pins_after_setup(chip);
  return {{kSetLowByte, pins.low_value, kLowDirection},
          {kSetHighByte, pins.high_value, pins.high_direction},
          {kClockDivisor, static_cast<std::uint8_t>(divisor),
           static_cast<std::uint8_t>(divisor >> 8)},
          {kLoopbackOff}};
}

PinState pins_after_setup(ChipKind chip) {
  // The D series has GPIOH1..4 only.
  const std::uint8_t high = chip == ChipKind::kHighSpeed ? 0xff : 0x0f;
  return PinState{0x00, high, high};
}

bool holds_bad_command_echo(const Bytes& replies, std::uint8_t probe) {
  for (std::size_t i = 0; i + 1 < replies.size(); ++i)
    if (replies[i] == kBadCommandReply && replies[i + 1] == probe) return true;
  return false;
}

std::uint32_t clock_hz(std::uint32_t divisor) {
  return 12000000U / ((1U + divisor) * 2U);
}

}  // namespace vrx::ftdi
