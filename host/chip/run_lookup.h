#pragma once
// The library's register runs (blocks/register_map.h) looked up by register
// and name, for what the tool reads and names; the core decodes them.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "blocks/register_map.h"

namespace vrxtool {

using RunLayout = vrx::blocks::Run;

// Every run, in ascending register order.
std::span<const RunLayout* const> register_runs();
// read_reg's list with read_all: the offsets of rdVRX_5120.
std::span<const std::uint8_t> read_back_registers();
// The run that covers the register, or nullptr (0x15..0x18, 0x1e, 0x1f).
const RunLayout* run_of_register(std::uint8_t address);
// The registers of a run in sending order, the first register first.
std::vector<std::uint8_t> run_registers(const RunLayout& run);

}  // namespace vrxtool
