#pragma once
// The adapters FTCSPI lists, and how the tool names them.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/tool_error.h"
#include "ftcspi/device_functions.h"

namespace vrxtool {

struct ListedAdapter {
  std::uint32_t index = 0;
  std::string name;
  std::uint32_t location = 0;
  // Listed by FTCSPI's high-speed functions (after the plain entries): a
  // channel of a FT2232H or FT4232H, opened with SPI_OpenHiSpeedDevice.
  bool high_speed = false;
  std::string channel;            // high speed: "A" or "B"
  std::uint32_t device_type = 0;  // high speed: 1 FT2232H, 2 FT4232H
  // The physical adapter, where the FTCSPI tells it (this project's own):
  // channels of one adapter share it.
  std::optional<std::string> bus_path;
};

// The adapters as the core takes them (names shown, as escaped_name does).
nlohmann::ordered_json adapters_json(
    const std::vector<ListedAdapter>& adapters);

// A location ID as the tool shows it: "0x101".
std::string location_text(std::uint32_t location);
// What --device takes to name it: "VRX5120 Sim A@0x101".
std::string device_text(const ListedAdapter& adapter);
// Its name with control bytes escaped, for messages and listings.
std::string shown_name(const ListedAdapter& adapter);
// "  #0  VRX5120 Sim A@0x101" lines, one per adapter.
std::string adapter_lines(const std::vector<ListedAdapter>& adapters);

// The channel letter of an entry: a high-speed entry's channel, or the
// last letter of a name that ends in " A", " B", ...; "" if none.
std::string channel_of(const ListedAdapter& adapter);
// "FT2232H", "FT4232H", or "" for a plain entry.
std::string device_type_name(const ListedAdapter& adapter);

// The error when FTCSPI lists no adapter at all (kExitNoAdapter).
ToolError no_adapter_found(const FtcspiDevices& ftcspi);

// Every adapter FTCSPI lists now: the plain entries, then, where FTCSPI has
// the high-speed functions, the FT2232H and FT4232H channels. Throws
// ToolError (kExitCallFailed) when FTCSPI fails to list them.
std::vector<ListedAdapter> list_adapters(const FtcspiDevices& ftcspi);

}  // namespace vrxtool
