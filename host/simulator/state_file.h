#pragma once
// What the simulated chip's registers look like in the state file kept
// between runs of the tool: one text line per register file, the adapter's
// location or a device handle, then 32 bytes: "@0x00000101 00 b3 ..." for
// the adapter at location 0x101, "0x00000001 00 b3 ..." for handle 1.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "simulator/sim_control.h"

namespace vrxtool {

// Whose registers: the adapter a run opened (by its location), or a handle
// given with --handle.
struct ChipKey {
  bool adapter = false;
  std::uint32_t value = 0;  // location or handle
  auto operator<=>(const ChipKey&) const = default;
};
inline ChipKey adapter_key(std::uint32_t location) { return {true, location}; }
inline ChipKey handle_key(std::uint32_t handle) { return {false, handle}; }

using ChipStates = std::map<ChipKey, RegisterFile>;

// $XDG_STATE_HOME/vrx5120/sim-state, else ~/.local/state/vrx5120/sim-state;
// %LOCALAPPDATA%\vrx5120\sim-state on Windows. Only absolute folders count;
// nullopt when there is none (never a folder shared with other users).
std::optional<std::filesystem::path> default_state_path();
// The same, or a ToolError (kExitBadInput) asking for --state.
std::filesystem::path default_state_path_or_fail();

// Throws ToolError (kExitBadInput) naming the line of name when malformed.
ChipStates parse_state(const std::string& text, const std::string& name);
std::string format_state(const ChipStates& states);

}  // namespace vrxtool
