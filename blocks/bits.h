#pragma once
// Field helpers shared by every register's packing.
#include <cstdint>

namespace vrx::blocks {

// A flag is shifted unmasked; whatever lands above bit 7 of its byte is
// dropped when the byte is formed.
constexpr std::uint32_t flag_at(std::int32_t flag, unsigned bit) {
  return static_cast<std::uint32_t>(flag) << bit;
}

constexpr std::uint8_t low_byte(std::uint32_t value) {
  return static_cast<std::uint8_t>(value & 0xffU);
}

// Values above the maximum become the maximum.
template <typename T>
constexpr T limited(T value, T maximum) {
  return value > maximum ? maximum : value;
}

}  // namespace vrx::blocks
