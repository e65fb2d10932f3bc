#pragma once
// What each register's bits mean, read from the library's own description
// of its register runs (blocks/register_map.h): the tool decodes what it
// reads back with the tables the library packs with.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "blocks/register_map.h"

namespace vrxcore {

using RunLayout = vrx::blocks::Run;

// Every run, in ascending register order.
std::span<const RunLayout* const> register_runs();
// read_reg's list with read_all: the offsets of rdVRX_5120.
std::span<const std::uint8_t> read_back_registers();
// The run that covers the register, or nullptr (0x15..0x18, 0x1e, 0x1f).
const RunLayout* run_of_register(std::uint8_t address);
// The run of a block name (case-insensitive), or nullptr.
const RunLayout* run_of_block(std::string_view block);
// The registers of a run in sending order, the first register first.
std::vector<std::uint8_t> run_registers(const RunLayout& run);

struct DecodedField {
  std::string_view name;
  std::uint32_t value;
  unsigned width;
};

struct DecodedRun {
  const RunLayout* layout;  // nullptr: a register with no fields
  std::uint8_t first_register;
  std::vector<std::uint8_t> values;  // in sending order, first register first
  std::vector<DecodedField> fields;
  std::uint32_t reserved;  // set bits that no field owns
};

// values: the run's registers in sending order.
DecodedRun decode_run(const RunLayout& run,
                      std::span<const std::uint8_t> values);
DecodedRun decode_unowned_register(std::uint8_t address, std::uint8_t value);

bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vrxcore
