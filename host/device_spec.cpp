/*
 * Turns the text of --device into a DeviceSpec and picks the one adapter it means from a list.
 * parse_device_spec works on the text alone, so a badly formed value is refused without any
 * adapter list. choose_adapter then matches by index or by name and location, and returns an
 * adapter only if the choice is unambiguous. Its errors include the adapters to choose from, if
 * there are any.
 */
#include "device_spec.h"

#include "numbers.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  const auto number = parse_number(text);
  // Refused rather than cut to 32 bits, where 4294967296 would become 0.
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

std::string listed(const std::vector<ListedAdapter>& adapters) {
  return "FTCSPI lists:\n" + adapter_lines(adapters);
}

std::string quoted(const DeviceSpec& spec) {
  std::string text = spec.name;
  if (spec.location) text += "@" + location_text(*spec.location);
  return "'" + text + "'";
}

}  // namespace

DeviceSpec parse_device_spec(const std::string& text) {
  DeviceSpec spec;
  if (!text.empty() && text.front() == '#') {
    spec.index = parse_u32(std::string_view(text).substr(1));
    if (!spec.index)
      throw bad_input("--device " + text +
                      ": '#' takes an adapter's index, as vrx5120 devices "
                      "lists it (#0, #1, ...)");
    return spec;
  }
  // The last '@' is used, so a name may itself contain one. Only a number after it makes a
  // location: "A@18" is name "A" at location 18, while "A@B" stays a name as a whole.
  const auto at = text.rfind('@');
  if (at != std::string::npos) {
    if (const auto location =
            parse_u32(std::string_view(text).substr(at + 1))) {
      spec.location = location;
      spec.name = text.substr(0, at);
    }
  }
  if (!spec.location) spec.name = text;
  // Reached by an empty text and by a location alone, such as "@18".
  if (spec.name.empty())
    throw bad_input("--device " + text +
                    ": expected #INDEX, NAME or NAME@LOCATION (see vrx5120 "
                    "devices)");
  return spec;
}

ListedAdapter choose_adapter(const std::vector<ListedAdapter>& adapters,
                             const std::optional<DeviceSpec>& spec) {
  if (adapters.empty()) throw no_adapter_found();
  if (!spec) {
    // Without --device a single adapter is taken as it is; with several, the user has to choose.
    if (adapters.size() == 1) return adapters.front();
    throw bad_input(std::to_string(adapters.size()) +
                    " FTCSPI adapters found; choose one with --device:\n" +
                    adapter_lines(adapters));
  }
  if (spec->index) {
    // The index is used as the position in the vector, so adapters must be in the order that
    // `devices` numbers them.
    if (*spec->index < adapters.size()) return adapters[*spec->index];
    throw ToolError(kExitNoAdapter, "no adapter #" +
                                        std::to_string(*spec->index) + "; " +
                                        listed(adapters));
  }
  std::vector<ListedAdapter> fits;
  for (const ListedAdapter& adapter : adapters)
    if (adapter.name == spec->name &&
        (!spec->location || adapter.location == *spec->location))
      fits.push_back(adapter);
  if (fits.size() == 1) return fits.front();
  if (fits.empty())
    throw ToolError(kExitNoAdapter,
                    "no adapter " + quoted(*spec) + "; " + listed(adapters));
  // Several adapters still fit, so the message lists only those, with the locations that tell them
  // apart.
  throw bad_input(std::to_string(fits.size()) + " adapters are named " +
                  quoted(*spec) + "; add @location:\n" + adapter_lines(fits));
}

}  // namespace vrxtool
