#pragma once
// The adapters FTCSPI lists, and how the tool names them.
#include <cstdint>
#include <string>
#include <vector>

#include "ftcspi/device_functions.h"
#include "run/tool_error.h"

namespace vrxtool {

struct ListedAdapter {
  std::uint32_t index = 0;
  std::string name;
  std::uint32_t location = 0;
};

// A location ID as the tool shows it: "0x101".
std::string location_text(std::uint32_t location);
// What --device takes to name it: "VRX5120 Sim A@0x101".
std::string device_text(const ListedAdapter& adapter);
// Its name with control bytes escaped, for messages and listings.
std::string shown_name(const ListedAdapter& adapter);
// "  #0  VRX5120 Sim A@0x101" lines, one per adapter.
std::string adapter_lines(const std::vector<ListedAdapter>& adapters);

// The error when FTCSPI lists no adapter at all (kExitNoAdapter).
ToolError no_adapter_found();

// Every adapter FTCSPI lists now. Throws ToolError (kExitCallFailed) when
// FTCSPI fails to list them.
std::vector<ListedAdapter> list_adapters(const FtcspiDevices& ftcspi);

}  // namespace vrxtool
