#pragma once
// The FTCSPI arguments the VRX5120 library passes, for calling the exports
// as it does.
#include <cstdint>
#include <vector>

#include "spi/ftcspi.h"

namespace vrx::ftdi::test {

using Bytes = std::vector<std::uint8_t>;

// The library's arguments: SK idle low, DO high, CS idle high on ADBUS3,
// MSB first on the falling edge, one 8-bit command, no wait, no high pins.
struct LibraryArguments {
  std::uint32_t start[4] = {0, 1, 1, 0};
  std::uint32_t wait[4] = {};
  std::uint32_t high_pins[8] = {};
  std::uint8_t control[256] = {};
  std::uint8_t data[65536] = {};
  std::uint32_t returned = 0xffffffff;

  std::uint32_t write(std::uint32_t handle, std::uint8_t command,
                      const Bytes& bytes) {
    control[0] = command;
    for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = bytes[i];
    const auto n = static_cast<std::uint32_t>(bytes.size());
    return ftcspi_write(handle, start, 1, 0, 8, control, 1, 1, 8 * n, data, n,
                        wait, high_pins);
  }
  std::uint32_t read(std::uint32_t handle, std::uint8_t command) {
    control[0] = command;
    return ftcspi_read(handle, start, 1, 0, 8, control, 1, 1, 0, 8, data,
                       &returned, high_pins);
  }
};

}  // namespace vrx::ftdi::test
