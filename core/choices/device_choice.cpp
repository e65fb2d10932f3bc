/*
 * Decides which of the listed adapters to use, from the --device text or without one. The text is
 * first parsed into an index, or a name with an optional location, and that choice is then matched
 * against the list. With no choice, a lone adapter is taken, or channel A when all entries belong
 * to one physical adapter, and a note can tell the caller so. Anything still ambiguous is refused
 * with the candidates listed, while an adapter that is not there gets its own exit status.
 */
#include "choices/device_choice.h"

#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  const auto number = parse_number(text);
  // Checked before narrowing: 4294967296 would otherwise turn into 0 and pick a real entry.
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

std::string listed(const std::vector<ListedAdapter>& adapters) {
  return "FTCSPI lists:\n" + adapter_lines(adapters);
}

std::string quoted(const DeviceChoice& choice) {
  std::string text = choice.name;
  if (choice.location) text += "@" + location_text(*choice.location);
  return "'" + printable_name(text) + "'";
}

// Channel A of the one physical adapter all entries belong to, or nullptr.
const ListedAdapter* channel_a_of_one_adapter(
    const std::vector<ListedAdapter>& adapters) {
  const ListedAdapter* channel_a = nullptr;
  for (const ListedAdapter& adapter : adapters) {
    // The first pass tests the front entry itself, so its path is known to be present before later
    // passes compare with it. One entry without a path is enough to give up.
    if (!adapter.bus_path || *adapter.bus_path != *adapters.front().bus_path)
      return nullptr;
    if (channel_of(adapter) == "A") {
      // A second channel A makes the pick ambiguous, so none is chosen.
      if (channel_a != nullptr) return nullptr;
      channel_a = &adapter;
    }
  }
  // Points into the caller's list, so it is valid as long as that list is unchanged; it is null if
  // no entry was channel A.
  return channel_a;
}

std::string channel_a_note(const std::vector<ListedAdapter>& adapters,
                           const ListedAdapter& chosen) {
  // Reads bus_path without a test, which holds because channel_a_of_one_adapter returns only
  // entries that have one.
  std::string note = "using channel A of the adapter at " +
                     escaped_name(*chosen.bus_path) + " (" +
                     device_text(chosen) + ")";
  for (const ListedAdapter& other : adapters) {
    // Compared by address, so chosen must be an element of adapters; a copy would be offered as an
    // alternative to itself.
    if (&other == &chosen) continue;
    const std::string channel = channel_of(other);
    note += "; --device '" + device_text(other) + "' for " +
            (channel.empty() ? "the other entry" : "channel " + channel);
  }
  return note;
}

}  // namespace

DeviceChoice parse_device_choice(const std::string& text) {
  DeviceChoice choice;
  // A leading '#' always means an index; such text is never tried as a name.
  if (!text.empty() && text.front() == '#') {
    choice.index = parse_u32(std::string_view(text).substr(1));
    if (!choice.index)
      throw bad_input("--device " + printable_name(text) +
                      ": '#' takes an adapter's index, as vrx5120 devices "
                      "lists it (#0, #1, ...)");
    return choice;
  }
  // The last '@' splits the text, so a name may contain one itself: "A@B@12" is the name "A@B" at
  // location 12. If what follows is not a 32-bit number, as in "A@B", the whole text is the name.
  const auto at = text.rfind('@');
  if (at != std::string::npos) {
    if (const auto location =
            parse_u32(std::string_view(text).substr(at + 1))) {
      choice.location = location;
      choice.name = text.substr(0, at);
    }
  }
  if (!choice.location) choice.name = text;
  // Reached by empty text and by a location alone, such as "@5".
  if (choice.name.empty())
    throw bad_input("--device " + printable_name(text) +
                    ": expected #INDEX, NAME or NAME@LOCATION (see vrx5120 "
                    "devices)");
  return choice;
}

ListedAdapter choose_adapter(const std::vector<ListedAdapter>& adapters,
                             const std::optional<DeviceChoice>& choice,
                             std::string* note) {
  if (adapters.empty())
    throw CoreError(kExitNoAdapter, "no FTCSPI adapter found");
  if (!choice) {
    // A single entry is taken whatever its channel, and no note is written.
    if (adapters.size() == 1) return adapters.front();
    if (const ListedAdapter* channel_a = channel_a_of_one_adapter(adapters)) {
      if (note != nullptr) *note = channel_a_note(adapters, *channel_a);
      return *channel_a;
    }
    throw bad_input(std::to_string(adapters.size()) +
                    " FTCSPI adapters found; choose one with --device:\n" +
                    adapter_lines(adapters));
  }
  if (choice->index) {
    // The index is a position in this very list, counted from 0, so with two adapters #1 is the
    // last valid one.
    if (*choice->index < adapters.size()) return adapters[*choice->index];
    throw CoreError(kExitNoAdapter, "no adapter #" +
                                        std::to_string(*choice->index) + "; " +
                                        listed(adapters));
  }
  std::vector<ListedAdapter> fits;
  // The name may be typed raw or in its escaped form. A location narrows the match when given;
  // without one, all entries of that name fit.
  for (const ListedAdapter& adapter : adapters)
    if ((adapter.name == choice->name ||
         adapter.name == unescaped_name(choice->name)) &&
        (!choice->location || adapter.location == *choice->location))
      fits.push_back(adapter);
  if (fits.size() == 1) return fits.front();
  if (fits.empty())
    throw CoreError(kExitNoAdapter,
                    "no adapter " + quoted(*choice) + "; " + listed(adapters));
  // Several fits are refused instead of taking the first, and the message lists just those that
  // fit.
  throw bad_input(std::to_string(fits.size()) + " adapters are named " +
                  quoted(*choice) + "; add @location:\n" + adapter_lines(fits));
}

}  // namespace vrxcore
