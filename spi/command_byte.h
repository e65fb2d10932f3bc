#pragma once
// Command byte: bit 7 read flag, bits 6..5 data bytes minus one, bits 4..0
// register address. The one place that knows this layout: the library, the
// simulated chip and the tool build and take apart command bytes here.
#include <cstdint>

namespace vrx::spi {

constexpr std::uint8_t kReadFlag = 0x80;
constexpr std::uint8_t kLengthField = 0x60;
constexpr unsigned kLengthShift = 5;
constexpr std::uint8_t kAddressField = 0x1f;

constexpr std::uint8_t write_command(std::uint8_t address,
                                     unsigned data_bytes) {
  return static_cast<std::uint8_t>(
      ((data_bytes - 1U) << kLengthShift & kLengthField) |
      (address & kAddressField));
}

// The address is deliberately not masked: bits 6..5 of a caller's address
// land in the length field (0x25 reads as 0xa5).
constexpr std::uint8_t read_command(std::uint8_t address) {
  return static_cast<std::uint8_t>(address | kReadFlag);
}

constexpr bool is_read(std::uint8_t command) {
  return (command & kReadFlag) != 0;
}

// The number of data bytes the length field announces, 1 to 4.
constexpr unsigned announced_data_bytes(std::uint8_t command) {
  return ((command & kLengthField) >> kLengthShift) + 1U;
}

// The register that data byte i of a write goes to: the named one for the
// first, each further byte the next lower register, wrapping below 0x00 to
// 0x1f.
constexpr std::uint8_t register_of_data_byte(std::uint8_t command, unsigned i) {
  return static_cast<std::uint8_t>((command - i) & kAddressField);
}

// The register a command byte names.
constexpr std::uint8_t register_of(std::uint8_t command) {
  return register_of_data_byte(command, 0);
}

static_assert(write_command(0x06, 4) == 0x66);
static_assert(write_command(0x0b, 3) == 0x4b);
static_assert(write_command(0x08, 2) == 0x28);
static_assert(write_command(0x1b, 2) == 0x3b);
static_assert(read_command(0x1b) == 0x9b);
static_assert(read_command(0x25) == 0xa5);
static_assert(read_command(0x85) == 0x85);
static_assert(announced_data_bytes(0x4b) == 3 && register_of(0x4b) == 0x0b);
static_assert(register_of_data_byte(0x66, 3) == 0x03);
static_assert(register_of_data_byte(0x01, 2) == 0x1f);

}  // namespace vrx::spi
