#pragma once
// Whether a library is an FTCSPI: its own file exports FTCSPI's two
// transfers and the device functions this tool calls (the status text is
// optional). FTCSPI.dll may offer a transfer by ordinal only (12, 13) and a
// function under its __stdcall decoration (_Name@bytes, Name@bytes).
#include <string>
#include <vector>

#include "platform/dynamic_library.h"

namespace vrxtool {

// The names of those functions that library does not export, in FTCSPI's
// order (transfers first); empty for an FTCSPI.
std::vector<std::string> missing_ftcspi_functions(
    const DynamicLibrary& library);

}  // namespace vrxtool
