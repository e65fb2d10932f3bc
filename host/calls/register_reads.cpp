/*
 * Turns what read_reg fills in into a map keyed by register address, or into one byte.
 */
#include "calls/register_reads.h"

#include <span>

#include "chip/run_lookup.h"

namespace vrxtool {

Registers read_all_registers(Session& s, std::uint8_t address) {
  readVRX_5120 first{};
  rdVRX_5120 all{};
  check_result(s.api.read_reg(s.handle, address, &first, 1, &all), "read_reg");
  Registers values{{address, first.value}};
  const std::span<const std::uint8_t> list = read_back_registers();
  // The record holds its bytes in list order. An addressed register that is also listed ends with
  // the list's value.
  for (std::size_t offset = 0; offset < list.size(); ++offset)
    values[list[offset]] = all.registers[offset];
  return values;
}

std::uint8_t read_register(Session& s, std::uint8_t address) {
  readVRX_5120 value{};
  check_result(s.api.read_reg(s.handle, address, &value, 0, nullptr),
               "read_reg");
  return value.value;
}

}  // namespace vrxtool
