#pragma once
// An adapter as FTCSPI lists it, and how both front ends name it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrxcore {

struct ListedAdapter {
  std::uint32_t index = 0;
  std::string name;  // its bytes, as FTCSPI gives them
  std::uint32_t location = 0;
  // Listed by FTCSPI's high-speed functions: a channel of a FT2232H or
  // FT4232H.
  bool high_speed = false;
  std::string channel;            // high speed: "A" or "B"
  std::uint32_t device_type = 0;  // high speed: 1 FT2232H, 2 FT4232H
  // The physical adapter, where the FTCSPI tells it: channels of one
  // adapter share it.
  std::optional<std::string> bus_path;
};

// A location ID as the tool shows it: "0x101".
std::string location_text(std::uint32_t location);
// What --device takes to name it: "VRX5120 Sim A@0x101".
std::string device_text(const ListedAdapter& adapter);
// "  #0  VRX5120 Sim A@0x101" lines, one per adapter.
std::string adapter_lines(const std::vector<ListedAdapter>& adapters);
// The channel letter of an entry: a high-speed entry's channel, or the
// last letter of a name that ends in " A", " B", ...; "" if none.
std::string channel_of(const ListedAdapter& adapter);
// The chip of a high-speed entry, "FT2232H" or "FT4232H"; "" for another.
std::string device_type_name(const ListedAdapter& adapter);

}  // namespace vrxcore
