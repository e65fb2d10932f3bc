// The choice ops: the adapter --device names, the SPI clock, and adapter
// names and other texts as both front ends show them.
#include "abi/dispatch.h"
#include "abi/records_json.h"
#include "choices/device_choice.h"
#include "choices/spi_clock.h"
#include "text/core_error.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

CoreError bad_request(const std::string& why) {
  return bad_input("vrx5120 core: bad request: " + why);
}

// An adapter as a request gives it: its name and bus path shown (escaped as
// escaped_name does), its location, and where told high_speed, channel and
// device_type.
ListedAdapter adapter_of(const Json& given, std::uint32_t index) {
  if (!given.is_object()) throw bad_request("an adapter is an object");
  ListedAdapter adapter;
  // As listed: its place in the list, unless told.
  adapter.index = given.contains("index")
                      ? static_cast<std::uint32_t>(
                            number_argument(given, "index", UINT32_MAX))
                      : index;
  adapter.name = unescaped_name(text_argument(given, "name"));
  adapter.location = static_cast<std::uint32_t>(
      number_argument(given, "location", UINT32_MAX));
  adapter.high_speed = flag_argument(given, "high_speed");
  adapter.channel = text_argument_or(given, "channel", "");
  if (given.contains("device_type"))
    adapter.device_type = static_cast<std::uint32_t>(
        number_argument(given, "device_type", UINT32_MAX));
  if (const auto path = given.find("bus_path");
      path != given.end() && !path->is_null())
    adapter.bus_path = unescaped_name(text_argument(given, "bus_path"));
  return adapter;
}

}  // namespace

Json op_device_choice(const Json& request, std::string_view) {
  std::optional<DeviceChoice> choice;
  if (const auto given = request.find("choice");
      given != request.end() && !given->is_null())
    choice = parse_device_choice(text_argument(request, "choice"));
  const auto listed = request.find("adapters");
  if (listed == request.end() || listed->is_null()) return Json::object();
  if (!listed->is_array()) throw bad_request("\"adapters\" must be a list");
  std::vector<ListedAdapter> adapters;
  for (const Json& each : *listed)
    adapters.push_back(
        adapter_of(each, static_cast<std::uint32_t>(adapters.size())));
  std::string note;
  const ListedAdapter chosen = choose_adapter(adapters, choice, &note);
  // Its place in the list given (an entry's "index" numbers it in messages).
  std::size_t place = 0;
  while (place + 1 < adapters.size() && adapters[place].index != chosen.index)
    ++place;
  return {{"index", place},
          {"note", note.empty() ? Json(nullptr) : Json(note)}};
}

// {"adapters": [...as device_choice takes them]} -> {adapters: [{device,
// channel, device_type}], lines}: how both front ends name each entry.
Json op_adapter_names(const Json& request, std::string_view) {
  const Json& listed = argument(request, "adapters");
  if (!listed.is_array()) throw bad_request("\"adapters\" must be a list");
  std::vector<ListedAdapter> adapters;
  for (const Json& each : listed)
    adapters.push_back(
        adapter_of(each, static_cast<std::uint32_t>(adapters.size())));
  Json named = Json::array();
  for (const ListedAdapter& adapter : adapters) {
    const std::string type = device_type_name(adapter);
    named.push_back(
        {{"device", device_text(adapter)},
         {"channel", channel_of(adapter)},
         {"device_type", type.empty() ? Json(nullptr) : Json(type)}});
  }
  return {{"adapters", named}, {"lines", adapter_lines(adapters)}};
}

Json op_spi_clock(const Json& request, std::string_view) {
  std::uint32_t hz = 0;
  if (const auto given = request.find("hz"); given != request.end()) {
    // A request in Hz as a number: above 32 bits is refused as the text is.
    if (given->is_number_unsigned() && given->get<std::uint64_t>() > UINT32_MAX)
      refuse_clock_above_32_bits(given->dump());
    if (!given->is_number_unsigned() || given->get<std::uint64_t>() == 0)
      throw bad_input("--spi-clock " + given->dump() +
                      ": expected a clock in Hz above 0 (1000000, 500k, 1M)");
    hz = given->get<std::uint32_t>();
  } else {
    hz = parse_clock_hz(text_argument(request, "text"));
  }
  const SpiClock clock =
      choose_spi_clock(hz, flag_argument(request, "high_speed"));
  return {{"requested", hz}, {"divisor", clock.divisor}, {"hz", clock.hz}};
}

// {"kind": "printable" | "printable_name" | "printable_message" |
// "escaped_name" | "utf8_or_escaped" | "unescaped_name", "max_length"} with
// the text as data; unescaped_name answers hex bytes.
Json op_text(const Json& request, std::string_view data) {
  const std::string kind = text_argument(request, "kind");
  if (kind == "printable") {
    const auto max_length =
        request.contains("max_length")
            ? number_argument(request, "max_length", 1U << 20)
            : 40U;
    return {{"text", printable(data, static_cast<std::size_t>(max_length))}};
  }
  if (kind == "printable_name") return {{"text", printable_name(data)}};
  if (kind == "printable_message") return {{"text", printable_message(data)}};
  if (kind == "escaped_name") return {{"text", escaped_name(data)}};
  if (kind == "utf8_or_escaped") return {{"text", utf8_or_escaped(data)}};
  if (kind == "unescaped_name") {
    const std::string bytes = unescaped_name(data);
    return {{"hex", hex_bytes(std::span(
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size()))}};
  }
  throw bad_request("no text kind '" + printable(kind) + "'");
}

}  // namespace vrxcore
