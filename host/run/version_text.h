#pragma once
// --version: the tool's version, the VRX5120 library it would load and the
// FTCSPI library that would be used, found without loading either.
#include <string>

#include "run/options.h"

namespace vrxtool {

// Lines ending in '\n'. Throws ToolError (kExitBadInput) for options that no
// run could take (--sim with --ftcspi).
std::string version_text(const GlobalOptions& options);

}  // namespace vrxtool
