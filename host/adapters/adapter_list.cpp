/*
 * Lists the adapters FTCSPI offers and produces the texts that name them. Listing goes in two
 * passes, ordinary adapters and then high-speed ones, and each pass makes its count call, reads
 * names by index up to that count and then asks for bus paths. The channel, device type, device
 * text and listing lines are not composed here: the adapters are turned into JSON, sent to the
 * core as an adapter_names request, and each function picks its part of the reply. A failed count
 * or name call throws ToolError, while an adapter that vanishes midway only shortens the list.
 */
#include "adapters/adapter_list.h"

#include "base/hex_text.h"
#include "base/tool_error.h"
#include "core/core_client.h"
#include "core/core_text.h"
#include "ftcspi/status_text.h"
#include "spi/ftcspi_status.h"

namespace vrxtool {

namespace {

using namespace vrx::spi;

// Room for any description FTCSPI gives (a USB string is at most 126
// characters).
constexpr std::uint32_t kNameSize = 256;

}  // namespace

std::string location_text(std::uint32_t location) { return hex(location, 1); }

ToolError no_adapter_found(const FtcspiDevices& ftcspi) {
#ifdef _WIN32
  return ToolError(
      kExitNoAdapter,
      std::string("no FTCSPI adapter found: plug the board's adapter in "
                  "(FTCSPI lists channel A of each FT2232C/D-type adapter") +
          (ftcspi.has_high_speed()
               ? ", and channels A and B of each FT2232H and FT4232H"
               : "") +
          ") and check its driver");
#else
  // Without a module name the text falls back to plain "FTCSPI".
  return ToolError(
      kExitNoAdapter,
      "no FTCSPI adapter found: plug the board's adapter in; " +
          (ftcspi.module.empty() ? std::string("FTCSPI")
                                 : printable_name(ftcspi.module)) +
          " lists none (the FTCSPI on libftdi1 lists each MPSSE channel of "
          "the FTDI adapters on the bus: FT2232D A, FT2232H and FT4232H A "
          "and B, FT232H; the simulated one those of VRXSIM_ADAPTERS). "
          "'vrx5120 doctor' tells what is on the bus and whether this user "
          "may open it");
#endif
}

// Names and bus paths are escaped before they go into the request, so the core builds its texts
// from escaped text.
CoreJson adapters_json(const std::vector<ListedAdapter>& adapters) {
  CoreJson listed = CoreJson::array();
  for (const ListedAdapter& adapter : adapters) {
    CoreJson entry = {
        {"index", adapter.index},       {"name", escaped_name(adapter.name)},
        {"location", adapter.location}, {"high_speed", adapter.high_speed},
        {"channel", adapter.channel},   {"device_type", adapter.device_type}};
    // The key is left out, not sent as null, when no bus path was read.
    if (adapter.bus_path) entry["bus_path"] = escaped_name(*adapter.bus_path);
    listed.push_back(std::move(entry));
  }
  return listed;
}

namespace {

CoreJson names_of(const std::vector<ListedAdapter>& adapters) {
  return core_call(
      {{"op", "adapter_names"}, {"adapters", adapters_json(adapters)}});
}

}  // namespace

std::string channel_of(const ListedAdapter& adapter) {
  // The request holds one adapter, so its answer is entry 0 whatever adapter.index says.
  return names_of({adapter}).at("adapters").at(0).at("channel");
}

std::string device_type_name(const ListedAdapter& adapter) {
  const CoreJson type =
      names_of({adapter}).at("adapters").at(0).at("device_type");
  // A null type in the reply becomes an empty string, so callers must be ready for one.
  return type.is_null() ? std::string() : type.get<std::string>();
}

std::string shown_name(const ListedAdapter& adapter) {
  // The name is the adapter's USB product string: nothing in it may move
  // the cursor or end a line.
  return escaped_name(adapter.name);
}

std::string device_text(const ListedAdapter& adapter) {
  return names_of({adapter}).at("adapters").at(0).at("device");
}

std::string adapter_lines(const std::vector<ListedAdapter>& adapters) {
  return names_of(adapters).at("lines");
}

namespace {

// The bus paths of the entries of the latest count call, where FTCSPI
// tells them; an entry it cannot tell gets none.
void read_bus_paths(const FtcspiDevices& ftcspi,
                    std::vector<ListedAdapter>& adapters, std::size_t first) {
  // A null pointer means this FTCSPI has no such call; every bus_path then stays unset.
  if (ftcspi.get_device_bus_path == nullptr) return;
  for (std::size_t i = first; i < adapters.size(); ++i) {
    char path[kNameSize] = {};
    // FTCSPI counts from 0 within the latest count call, while the vector may already hold earlier
    // adapters. With first 2, the adapter at position 3 is asked for as entry 1.
    if (ftcspi.get_device_bus_path(static_cast<std::uint32_t>(i - first), path,
                                   kNameSize) != kFtcSuccess)
      continue;
    // Ends the text inside the buffer even if the call filled all of it.
    path[kNameSize - 1] = '\0';
    adapters[i].bus_path = path;
  }
}

// The count a count call gives; 0 for "none found".
template <typename CountCall>
std::uint32_t count_of(const char* what, CountCall count_call) {
  std::uint32_t count = 0;
  const std::uint32_t status = count_call(&count);
  if (status == kFtcDeviceNotFound) return 0;  // how some FTCSPIs say none
  if (status != kFtcSuccess)
    throw ToolError(kExitCallFailed,
                    std::string("listing the ") + what +
                        " failed: " + describe_ftcspi_status(status));
  return count;
}

// The index is the one shown to the user, which for high-speed adapters differs from FTCSPI's own.
void check_name_status(std::uint32_t got, std::size_t index) {
  if (got != kFtcSuccess)
    throw ToolError(kExitCallFailed,
                    "reading the name of adapter #" + std::to_string(index) +
                        " failed: " + describe_ftcspi_status(got));
}

void list_high_speed(const FtcspiDevices& ftcspi,
                     std::vector<ListedAdapter>& adapters) {
  const std::uint32_t count =
      count_of("high-speed adapters", ftcspi.get_num_hi_speed_devices);
  // Remembers where this pass starts, so that read_bus_paths can turn positions back into FTCSPI's
  // indices.
  const std::size_t first = adapters.size();
  for (std::uint32_t index = 0; index < count; ++index) {
    ListedAdapter adapter;
    // Numbering goes on from the ordinary adapters: after two of them (#0 and #1), high-speed
    // entry 0 becomes #2.
    adapter.index = static_cast<std::uint32_t>(adapters.size());
    adapter.high_speed = true;
    char name[kNameSize] = {};
    char channel[kNameSize] = {};
    const std::uint32_t got = ftcspi.get_hi_speed_device_name_loc_id_channel(
        index, name, kNameSize, &adapter.location, channel, kNameSize,
        &adapter.device_type);
    // Adapters already read are kept, and their bus paths are still asked for below.
    if (got == kFtcDeviceNotFound || got == kFtcInvalidDeviceNameIndex) break;
    check_name_status(got, adapter.index);
    name[kNameSize - 1] = '\0';
    channel[kNameSize - 1] = '\0';
    adapter.name = name;
    adapter.channel = channel;
    adapters.push_back(adapter);
  }
  read_bus_paths(ftcspi, adapters, first);
}

}  // namespace

std::vector<ListedAdapter> list_adapters(const FtcspiDevices& ftcspi) {
  const std::uint32_t count = count_of("adapters", ftcspi.get_num_devices);
  std::vector<ListedAdapter> adapters;
  for (std::uint32_t index = 0; index < count; ++index) {
    ListedAdapter adapter;
    adapter.index = index;
    char name[kNameSize] = {};
    const std::uint32_t got = ftcspi.get_device_name_loc_id(
        index, name, kNameSize, &adapter.location);
    // Unplugged while listing: the list ends early.
    if (got == kFtcDeviceNotFound || got == kFtcInvalidDeviceNameIndex) break;
    check_name_status(got, index);
    name[kNameSize - 1] = '\0';
    adapter.name = name;
    adapters.push_back(adapter);
  }
  // Must come before the high-speed pass, whose own count call would change which entries the bus
  // path indices refer to.
  read_bus_paths(ftcspi, adapters, 0);
  if (ftcspi.has_high_speed()) list_high_speed(ftcspi, adapters);
  return adapters;
}

}  // namespace vrxtool
