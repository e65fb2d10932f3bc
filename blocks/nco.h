#pragma once
// FREQNCO's tuning word, which it packs into registers 0x06..0x03 in place
// of the frequency field.
#include <cstdint>

namespace vrx::blocks {

// multiplier_code 0 gives 2, 1 gives 4, anything else 8.
constexpr std::uint32_t clock_multiplier(std::uint8_t multiplier_code) {
  return multiplier_code == 0 ? 2U : multiplier_code == 1 ? 4U : 8U;
}

// k x clock reduced modulo 2^32; 0 means the tuning word is undefined.
constexpr std::uint32_t tuning_divisor(std::uint32_t clock,
                                       std::uint8_t multiplier_code) {
  return clock_multiplier(multiplier_code) * clock;
}

// Low 32 bits of (frequency x 2^32) / divisor, signed, truncated toward zero.
// divisor must not be 0.
constexpr std::uint32_t tuning_word(std::int32_t frequency,
                                    std::uint32_t divisor) {
  const std::int64_t dividend =
      static_cast<std::int64_t>(frequency) * (std::int64_t{1} << 32);
  const std::int64_t quotient = dividend / static_cast<std::int64_t>(divisor);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(quotient));
}

}  // namespace vrx::blocks
