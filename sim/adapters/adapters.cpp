// The virtual adapters: how they are configured and how handles reach them.
#include <cctype>
#include <cstdio>

#include "sim/sim_state.h"
#include "sim/state/numbers.h"

namespace vrxsim {

namespace {

// The limit handed to parse_number for a listing that is a bare count; a listing written out entry
// by entry is not held to it.
constexpr std::uint32_t kMostDefaultAdapters = 64;

// The result is a view into the same text, not a copy, and offset_in depends on that. Blank text
// gives a default view whose data pointer is null.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Where part starts in whole, both views of one text.
std::size_t offset_in(std::string_view whole, std::string_view part) {
  // An empty part may be trimmed's default view, which points nowhere in whole, so subtracting the
  // pointers would be meaningless. The end of whole is given instead.
  return part.empty() ? whole.size()
                      : static_cast<std::size_t>(part.data() - whole.data());
}

// "sim-0x101": where a simulated adapter is plugged in.
std::string bus_path_at(std::uint32_t location) {
  // The longest result, "sim-0x" with eight hex digits and the NUL, takes 15 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "sim-0x%x", static_cast<unsigned>(location));
  return text;
}

std::vector<Adapter> default_adapters(std::uint32_t count) {
  std::vector<Adapter> adapters(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    adapters[i].name = VRXSIM_DEFAULT_ADAPTER_NAME;
    // The names are all alike, so only the location tells these adapters apart. Steps of 0x100
    // keep them distinct: the third one (i = 2) is 0x200 above the first.
    adapters[i].location = VRXSIM_DEFAULT_ADAPTER_LOCATION + 0x100 * i;
    adapters[i].bus_path = bus_path_at(adapters[i].location);
  }
  return adapters;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // toupper is undefined for negative values other than EOF, which a plain char above 127 may be,
  // hence the casts.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The high-speed type an entry's "FT2232H:" or "FT4232H:" names (any case),
// with the prefix taken off; 0 for an entry without one.
std::uint32_t take_high_speed_type(std::string_view* entry) {
  const auto colon = entry->find(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view type = trimmed(entry->substr(0, colon));
  std::uint32_t found = 0;
  if (equal_ignoring_case(type, "FT2232H"))
    found = kFt2232h;
  else if (equal_ignoring_case(type, "FT4232H"))
    found = kFt4232h;
  // Only a recognised prefix is removed. An entry such as "Lab:1@256" keeps its colon as part of
  // the name.
  if (found != 0) entry->remove_prefix(colon + 1);
  return found;
}

bool set_flag(Adapter& adapter, std::string_view flag) {
  if (flag == "busy")
    adapter.busy = true;
  else if (flag == "unplugs")
    adapter.unplugs = true;
  else if (flag == "nosync")
    adapter.no_sync = true;
  else
    return false;
  return true;
}

// One NAME@LOCATION[!FLAG...] of listing.
std::optional<Adapter> parse_entry(std::string_view listing,
                                   std::string_view entry, std::string* error) {
  Adapter adapter;
  adapter.high_speed_type = take_high_speed_type(&entry);
  const auto bang = entry.find('!');
  // The first '!' ends the head, so a name cannot contain one. The last '@' splits it, so a name
  // may contain that: "A@B@257" is "A@B" at 257.
  const std::string_view head = entry.substr(0, bang);
  const auto at = head.rfind('@');
  if (at == std::string_view::npos || at == 0) {
    *error = std::string("'").append(entry) + "' is not NAME@LOCATION";
    return std::nullopt;
  }
  adapter.name = std::string(head.substr(0, at));
  const std::string_view location_text = trimmed(head.substr(at + 1));
  std::string why;
  // The offset counts from the start of the whole listing, not of this entry, which is why listing
  // is passed in.
  const auto location = parse_number(location_text, UINT32_MAX,
                                     offset_in(listing, location_text), &why);
  if (!location) {
    *error = std::string("the location of '").append(entry) + "' " + why;
    return std::nullopt;
  }
  adapter.location = static_cast<std::uint32_t>(*location);
  adapter.bus_path = bus_path_at(adapter.location);
  // A high-speed adapter's channels get " A" and " B" after its name.
  const std::size_t longest =
      VRXSIM_NAME_SIZE - 1 - (adapter.high_speed_type != 0 ? 2 : 0);
  if (adapter.name.size() > longest) {
    *error = "'" + adapter.name + "': name longer than " +
             std::to_string(longest) + " characters";
    return std::nullopt;
  }
  if (adapter.high_speed_type != 0 && adapter.location == UINT32_MAX) {
    *error = std::string("'").append(entry) +
             "': channel B's location, one above, does not fit 32 bits";
    return std::nullopt;
  }
  std::string_view flags =
      bang == std::string_view::npos ? std::string_view{} : entry.substr(bang);
  // At the top of each pass flags is empty or starts with '!'. For "!busy!nosync" the first pass
  // takes "busy" and leaves "!nosync". A lone trailing '!' yields an empty flag, which set_flag
  // refuses.
  while (!flags.empty()) {
    flags.remove_prefix(1);  // the '!'
    const auto next = flags.find('!');
    const std::string_view flag = trimmed(flags.substr(0, next));
    if (!set_flag(adapter, flag)) {
      *error = std::string("'").append(entry) + "': unknown flag '" +
               std::string(flag) + "' (busy, unplugs, nosync)";
      return std::nullopt;
    }
    flags = next == std::string_view::npos ? std::string_view{}
                                           : flags.substr(next);
  }
  return adapter;
}

// The entries an adapter is listed as: itself, or a high-speed adapter's
// channels A (at its location) and B (one above), which share its bus path.
std::vector<Adapter> channels_of(const Adapter& adapter) {
  // Both channels are copies of the parsed adapter, so a flag such as busy applies to each.
  // "FT2232H:Dual@256" becomes "Dual A" at 256 and "Dual B" at 257.
  if (adapter.high_speed_type == 0) return {adapter};
  std::vector<Adapter> channels(2, adapter);
  channels[0].name += " A";
  channels[1].name += " B";
  channels[1].location = adapter.location + 1;
  return channels;
}

}  // namespace

// An empty vector is a valid result meaning no adapters; nullopt alone means failure, and *error
// then says why. One bad entry rejects the whole listing.
std::optional<std::vector<Adapter>> parse_adapters(std::string_view listing,
                                                   std::string* error) {
  const std::string_view whole = listing;
  listing = trimmed(listing);
  if (listing.empty() || listing == "none") return std::vector<Adapter>{};
  // Digits alone are a count, so "3" gives three default adapters. "3,4" is not a count: it is
  // read as entries and refused for lacking '@'.
  if (listing.find_first_not_of("0123456789") == std::string_view::npos) {
    std::string why;
    const auto count = parse_number(listing, kMostDefaultAdapters,
                                    offset_in(whole, listing), &why);
    if (!count) {
      *error = "a count of adapters " + why;
      return std::nullopt;
    }
    return default_adapters(static_cast<std::uint32_t>(*count));
  }
  std::vector<Adapter> adapters;
  while (true) {
    // Commas are split before names are read, so a name cannot contain one. A trailing comma
    // leaves an empty last entry, which parse_entry refuses.
    const auto comma = listing.find(',');
    const auto adapter =
        parse_entry(whole, trimmed(listing.substr(0, comma)), error);
    if (!adapter) return std::nullopt;
    for (const Adapter& entry : channels_of(*adapter)) {
      // Locations must be unique because open handles are stored as locations and adapter_at
      // returns the first match. Checking per channel also catches channel B: a high-speed adapter
      // at 256 clashes with any entry at 257.
      for (const Adapter& other : adapters)
        if (other.location == entry.location) {
          *error = "two adapters at location " + std::to_string(entry.location);
          return std::nullopt;
        }
      adapters.push_back(entry);
    }
    if (comma == std::string_view::npos) break;
    listing.remove_prefix(comma + 1);
  }
  return adapters;
}

State::State() : settings(read_settings()) {
  const auto listing = environment("VRXSIM_ADAPTERS");
  // These stay in place both when the variable is unset and when it does not parse; only the
  // latter sets adapters_error.
  adapters = default_adapters(1);
  if (listing) {
    std::string error;
    auto parsed = parse_adapters(*listing, &error);
    if (parsed)
      adapters = std::move(*parsed);
    else
      // Listed as by default, so that the open that names one is refused
      // with why.
      adapters_error =
          "VRXSIM_ADAPTERS=" + printable(*listing) + ": " + printable(error);
  }
#ifdef VRXSIM_VENDOR_LIKE
  // This build is strict whatever settings.strict_handles says.
  strict_handles = true;
#else
  strict_handles = settings.strict_handles;
#endif
  if (const auto path = environment_path("VRXSIM_DEVICE_LOG"))
    device_log_path = *path;
  for (const auto& [nth, status] : settings.failures)
    pending_failures[nth] = status;
}

// Entries keep the order of s.adapters, and the device functions use that order as the caller's
// index. The pointers go into that vector, so erasing from it invalidates them; open_listed calls
// forget_unplugged before it takes a list.
std::vector<Adapter*> listed(State& s, bool high_speed) {
  std::vector<Adapter*> entries;
  for (Adapter& adapter : s.adapters)
    if ((adapter.high_speed_type != 0) == high_speed)
      entries.push_back(&adapter);
  return entries;
}

Adapter* adapter_at(State& s, std::uint32_t location) {
  for (Adapter& adapter : s.adapters)
    if (adapter.location == location) return &adapter;
  return nullptr;
}

// Going through the location rather than a stored pointer keeps handles usable when an erase
// shifts the vector. The result is null for a handle that is not open, and also for one whose
// adapter forget_unplugged has since removed.
Adapter* adapter_of(State& s, std::uint32_t handle) {
  const auto open = s.open.find(handle);
  return open == s.open.end() ? nullptr : adapter_at(s, open->second);
}

// A handle with no adapter behind it gets registers of its own, kept in s.chips under the handle's
// number.
RegisterFile& registers_of(State& s, std::uint32_t handle) {
  Adapter* adapter = adapter_of(s, handle);
  return adapter != nullptr ? adapter->registers : s.chips[handle];
}

}  // namespace vrxsim
