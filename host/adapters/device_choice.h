#pragma once
// Which adapter --device names, as the core reads and chooses it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adapters/adapter_list.h"

namespace vrxtool {

// What --device says, checked: "#0", a name, or name@location.
struct DeviceChoice {
  std::string text;
};

// Throws ToolError (kExitBadInput) for "#" without a number or an empty
// name.
DeviceChoice parse_device_choice(const std::string& text);

// The adapter choice names, or without a choice the only one, or channel A
// of the one adapter all entries are channels of (and *note says so).
// Throws ToolError: kExitNoAdapter when there is none or none of that name
// (no_adapter_found, for ftcspi); kExitBadInput when several fit.
ListedAdapter choose_adapter(const std::vector<ListedAdapter>& adapters,
                             const std::optional<DeviceChoice>& choice,
                             const FtcspiDevices& ftcspi,
                             std::string* note = nullptr);

}  // namespace vrxtool
