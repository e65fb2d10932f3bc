#pragma once
// The project's simulated FTCSPI, known by where a build or an install puts
// it, never by anything it exports: the tool is a plain FTCSPI client and
// configures the simulator through the environment only (see
// run/simulator_settings.h).
#include <filesystem>
#include <optional>

#include "platform/dynamic_library.h"

namespace vrxtool {

// The simulated FTCSPI's file: in the simulator folder of an install or of
// the ZIP, else, when this program runs from a build tree, beside it.
// nullopt if neither is there.
std::optional<std::filesystem::path> find_simulated_ftcspi();

// Whether the FTCSPI that library makes its transfers through is that file.
bool is_simulated_ftcspi(const DynamicLibrary& library);

}  // namespace vrxtool
