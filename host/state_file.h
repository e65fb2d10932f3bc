#pragma once
// Where the simulated chip keeps its registers between runs of the tool:
// one text line per device handle, "0x00000001 00 b3 ..." (32 bytes).
#include <cstdint>
#include <filesystem>
#include <map>

#include "sim_control.h"

namespace vrxtool {

using ChipStates = std::map<std::uint32_t, RegisterFile>;

// $XDG_STATE_HOME/vrx5120/sim-state, else ~/.local/state/vrx5120/sim-state;
// %LOCALAPPDATA%\vrx5120\sim-state on Windows.
std::filesystem::path default_state_path();

// A missing file is an empty state; a malformed one throws ToolError
// (kExitBadInput) naming the line.
ChipStates load_state(const std::filesystem::path& path);
// Creates the folder if needed and replaces the file in one rename.
void save_state(const std::filesystem::path& path, const ChipStates& states);

}  // namespace vrxtool
