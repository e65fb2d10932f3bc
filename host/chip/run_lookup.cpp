/*
 * Finds register runs by linear search and expands a run into its registers.
 */
#include "chip/run_lookup.h"

#include "spi/command_byte.h"

namespace vrxtool {

std::span<const RunLayout* const> register_runs() { return vrx::blocks::kRuns; }

std::span<const std::uint8_t> read_back_registers() {
  return vrx::blocks::kReadBackList;
}

const RunLayout* run_of_register(std::uint8_t address) {
  // The first run that covers the address is returned.
  for (const RunLayout* run : register_runs())
    if (run->covers(address)) return run;
  return nullptr;
}

std::vector<std::uint8_t> run_registers(const RunLayout& run) {
  std::vector<std::uint8_t> registers;
  // The run's command byte and the data byte's index together give the register.
  for (unsigned i = 0; i < run.data_bytes; ++i)
    registers.push_back(vrx::spi::register_of_data_byte(run.command(), i));
  return registers;
}

}  // namespace vrxtool
