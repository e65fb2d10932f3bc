#include "choices/listed_adapter.h"

#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

std::string location_text(std::uint32_t location) { return hex(location, 1); }

std::string device_text(const ListedAdapter& adapter) {
  // The name is the adapter's USB product string: nothing in it may move
  // the cursor or end a line.
  return escaped_name(adapter.name) + "@" + location_text(adapter.location);
}

std::string adapter_lines(const std::vector<ListedAdapter>& adapters) {
  std::string lines;
  for (const ListedAdapter& adapter : adapters)
    lines += "  #" + std::to_string(adapter.index) + "  " +
             device_text(adapter) + "\n";
  return lines;
}

std::string channel_of(const ListedAdapter& adapter) {
  if (adapter.high_speed) return adapter.channel;
  const std::string& name = adapter.name;
  if (name.size() >= 2 && name[name.size() - 2] == ' ' && name.back() >= 'A' &&
      name.back() <= 'Z')
    return std::string(1, name.back());
  return "";
}

std::string device_type_name(const ListedAdapter& adapter) {
  if (!adapter.high_speed) return "";
  return adapter.device_type == 2 ? "FT4232H" : "FT2232H";
}

}  // namespace vrxcore
