#pragma once
// Whether the FTCSPI that the VRX5120 library loaded is the project's
// simulated one, told by a function only it exports. The tool calls none of
// the simulator's own functions: it configures it through the environment
// (see run/simulator_settings.h).
#include <filesystem>
#include <optional>

#include "platform/dynamic_library.h"

namespace vrxtool {

// Whether the FTCSPI that library loaded is the simulated one.
bool is_simulated_ftcspi(const DynamicLibrary& library);

// The simulated FTCSPI's file where a build or an install puts it: beside
// the VRX5120 library or this program (a build), or in the install's
// simulator folder. nullopt if none of them is there.
std::optional<std::filesystem::path> find_simulated_ftcspi(
    const std::filesystem::path& library);

}  // namespace vrxtool
