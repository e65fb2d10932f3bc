#pragma once
// Which adapter --device names: "#0" (its index in FTCSPI's list), a name,
// or name@location; and the choice of one adapter from the list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "choices/listed_adapter.h"

namespace vrxcore {

struct DeviceChoice {
  std::optional<std::uint32_t> index;     // "#N"
  std::string name;                       // otherwise
  std::optional<std::uint32_t> location;  // "name@location"
};

// Throws CoreError (kExitBadInput) for "#" without a number or an empty
// name. "name@x" where x is no number is a name with an '@' in it.
DeviceChoice parse_device_choice(const std::string& text);

// The adapter choice names, or without a choice the only one; or, when every
// entry listed is a channel of one physical adapter (one bus path), its
// channel A, and then *note says so ("using channel A of ...; --device
// '... B@0x...' for channel B"). Throws CoreError: kExitNoAdapter when there
// is none or none of that name; kExitBadInput when several fit (the message
// lists them).
ListedAdapter choose_adapter(const std::vector<ListedAdapter>& adapters,
                             const std::optional<DeviceChoice>& choice,
                             std::string* note = nullptr);

}  // namespace vrxcore
