#pragma once
// Command byte: bit 7 read flag, bits 6..5 data bytes minus one, bits 4..0
// register address.
#include <cstdint>

namespace vrx::spi {

constexpr std::uint8_t kReadFlag = 0x80;

constexpr std::uint8_t write_command(std::uint8_t address,
                                     unsigned data_bytes) {
  return static_cast<std::uint8_t>(((data_bytes - 1U) & 0x3U) << 5U |
                                   (address & 0x1fU));
}

// The address is deliberately not masked: bits 6..5 of a caller's address
// land in the length field (0x25 reads as 0xa5).
constexpr std::uint8_t read_command(std::uint8_t address) {
  return static_cast<std::uint8_t>(address | kReadFlag);
}

static_assert(write_command(0x06, 4) == 0x66);
static_assert(write_command(0x0b, 3) == 0x4b);
static_assert(write_command(0x08, 2) == 0x28);
static_assert(write_command(0x1b, 2) == 0x3b);
static_assert(read_command(0x1b) == 0x9b);
static_assert(read_command(0x25) == 0xa5);
static_assert(read_command(0x85) == 0x85);

}  // namespace vrx::spi
