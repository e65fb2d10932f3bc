#pragma once
// The bytes of one register write: command byte and 1 to 4 data bytes, the
// first data byte holding the highest register bits.
#include <array>
#include <cstdint>

namespace vrx::spi {

struct RegisterRun {
  std::uint8_t command = 0;
  std::uint8_t count = 0;
  std::array<std::uint8_t, 4> data{};
};

}  // namespace vrx::spi
