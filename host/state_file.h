#pragma once
// What the simulated chip's registers look like in the state file kept
// between runs of the tool: one text line per device handle,
// "0x00000001 00 b3 ..." (32 bytes).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "sim_control.h"

namespace vrxtool {

using ChipStates = std::map<std::uint32_t, RegisterFile>;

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
