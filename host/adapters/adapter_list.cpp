#include "adapters/adapter_list.h"

#include "ftcspi/status_text.h"
#include "inputs/numbers.h"
#include "output/printable.h"
#include "run/tool_error.h"
#include "spi/ftcspi_status.h"

namespace vrxtool {

namespace {

using namespace vrx::spi;

// Room for any description FTCSPI gives (a USB string is at most 126
// characters).
constexpr std::uint32_t kNameSize = 256;

}  // namespace

std::string location_text(std::uint32_t location) { return hex(location, 1); }

ToolError no_adapter_found() {
  return ToolError(kExitNoAdapter,
                   "no FTCSPI adapter found: plug the board's adapter in "
                   "(FTCSPI lists channel A of each FT2232-type adapter) and "
                   "check its driver");
}

std::string shown_name(const ListedAdapter& adapter) {
  // The name is the adapter's USB product string: nothing in it may move
  // the cursor or end a line.
  return escaped_name(adapter.name);
}

std::string device_text(const ListedAdapter& adapter) {
  return shown_name(adapter) + "@" + location_text(adapter.location);
}

std::string adapter_lines(const std::vector<ListedAdapter>& adapters) {
  std::string lines;
  for (const ListedAdapter& adapter : adapters)
    lines += "  #" + std::to_string(adapter.index) + "  " +
             device_text(adapter) + "\n";
  return lines;
}

std::vector<ListedAdapter> list_adapters(const FtcspiDevices& ftcspi) {
  std::uint32_t count = 0;
  const std::uint32_t status = ftcspi.get_num_devices(&count);
  if (status == kFtcDeviceNotFound) return {};  // how some FTCSPIs say none
  if (status != kFtcSuccess)
    throw ToolError(kExitCallFailed, "listing the adapters failed: " +
                                         describe_ftcspi_status(status));
  std::vector<ListedAdapter> adapters;
  for (std::uint32_t index = 0; index < count; ++index) {
    ListedAdapter adapter;
    adapter.index = index;
    char name[kNameSize] = {};
    const std::uint32_t got = ftcspi.get_device_name_loc_id(
        index, name, kNameSize, &adapter.location);
    // Unplugged while listing: the list ends early.
    if (got == kFtcDeviceNotFound || got == kFtcInvalidDeviceNameIndex) break;
    if (got != kFtcSuccess)
      throw ToolError(kExitCallFailed,
                      "reading the name of adapter #" + std::to_string(index) +
                          " failed: " + describe_ftcspi_status(got));
    name[kNameSize - 1] = '\0';
    adapter.name = name;
    adapters.push_back(adapter);
  }
  return adapters;
}

}  // namespace vrxtool
