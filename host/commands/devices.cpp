// vrx5120 devices [--probe] [--json]: every adapter FTCSPI lists, with its
// index, name and location ID from FTCSPI's count and name/location calls
// alone (the plain ones, then FT2232H and FT4232H channels where FTCSPI has
// the high-speed functions); --probe also tries to open each.
#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "adapters/adapter_list.h"
#include "adapters/open_adapter.h"
#include "base/tool_error.h"
#include "commands/command.h"
#include "core/core_text.h"
#include "ftcspi/status_text.h"
#include "library/loaded_library.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "process/interruption.h"
#include "run/options.h"

namespace vrxtool {

namespace {

struct Listed {
  ListedAdapter adapter;
  // Of a trial open (closed again at once); none without --probe.
  std::optional<std::uint32_t> open_status;
};

// Opening shows whether another program has it. Nothing is sent to it, but
// an FTCSPI may reset it on opening (the one on libftdi1 detaches the
// serial driver and sets 9600 baud): only with --probe.
std::uint32_t try_open(const FtcspiDevices& ftcspi,
                       const ListedAdapter& adapter) {
  std::uint32_t handle = 0;
  const std::uint32_t status = open_listed(ftcspi, adapter, &handle);
  // Closed at once, or by the interruption that comes first.
  if (status == 0) CleanupAction close([&] { ftcspi.close(handle); });
  return status;
}

std::string opens_text(std::uint32_t status) {
  return status == 0 ? "yes" : "no: " + describe_ftcspi_status(status);
}

class DevicesCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_flag("--json", json_, "output JSON for scripts");
    command.add_flag("--probe", probe_,
                     "also open and close each adapter to tell whether it "
                     "can be opened now (an FTCSPI may reset it on opening)");
    command.footer(
        "Lists with FTCSPI's count and name/location calls only; --probe "
        "opens and closes each adapter as well. Sends nothing to the chip. "
        "Choose one for a command with --device.");
  }
  ChipUse chip_use() const override { return ChipUse::kNone; }
  int run(const GlobalOptions& options, std::ostream& out) override;

 private:
  bool json_ = false;
  bool probe_ = false;
};

const CommandRegistration<DevicesCommand> registration(
    "devices",
    "list the FTCSPI adapters: index, name, location ID (--probe: whether "
    "each can be opened)",
    60);

int DevicesCommand::run(const GlobalOptions& options, std::ostream& out) {
  // The simulated FTCSPI (which reads it at its first call) waits for an
  // adapter another process holds: a probe reports it held instead.
  if (probe_) set_environment("VRXSIM_WAIT", "0");
  const LoadedLibrary loaded(options.library);
  const FtcspiDevices ftcspi = require_ftcspi_devices(loaded.library());
  if (!options.quiet)
    std::cerr << "FTCSPI library: "
              << printable_name(shown_module_path(ftcspi.module)) << "\n";

  std::vector<Listed> listed;
  for (const ListedAdapter& adapter : list_adapters(ftcspi))
    listed.push_back({adapter, std::nullopt});
  // Tried only once the whole list is read: an open between two listings
  // could shift the indices.
  if (probe_) {
    if (!options.quiet)
      std::cerr << "probing: opening and closing each adapter\n";
    for (Listed& l : listed) l.open_status = try_open(ftcspi, l.adapter);
  }

  if (json_) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Listed& l : listed) {
      nlohmann::ordered_json entry = {
          {"index", l.adapter.index},
          {"name", utf8_or_escaped(l.adapter.name)},
          {"location", l.adapter.location},
          {"device", utf8_or_escaped(l.adapter.name) + "@" +
                         location_text(l.adapter.location)},
          {"can_open", nullptr},
          {"status", nullptr},
          {"status_text", nullptr},
          {"high_speed", l.adapter.high_speed},
          {"channel", nullptr},
          {"device_type", nullptr},
          {"bus_path", nullptr}};
      if (const std::string channel = channel_of(l.adapter); !channel.empty())
        entry["channel"] = channel;
      if (l.adapter.high_speed)
        entry["device_type"] = device_type_name(l.adapter);
      if (l.adapter.bus_path)
        entry["bus_path"] = utf8_or_escaped(*l.adapter.bus_path);
      if (l.open_status) {
        entry["can_open"] = *l.open_status == 0;
        entry["status"] = *l.open_status;
        entry["status_text"] =
            utf8_or_escaped(describe_ftcspi_status(*l.open_status));
      }
      list.push_back(entry);
    }
    out << list.dump(2) << "\n";
  } else if (!listed.empty()) {
    std::size_t width = 4;
    for (const Listed& l : listed)
      width = std::max(width, shown_name(l.adapter).size());
    // The location is the last column unless --probe adds one.
    const int location_width = probe_ ? 12 : 0;
    out << std::left << std::setw(5) << "#"
        << std::setw(static_cast<int>(width) + 2) << "name"
        << std::setw(location_width) << "location"
        << (probe_ ? "can be opened" : "") << "\n";
    for (const Listed& l : listed)
      out << std::setw(5) << l.adapter.index
          << std::setw(static_cast<int>(width) + 2) << shown_name(l.adapter)
          << std::setw(location_width) << location_text(l.adapter.location)
          << (l.open_status ? opens_text(*l.open_status) : "") << "\n";
  }
  if (listed.empty()) throw no_adapter_found(ftcspi);
  return kExitOk;
}

}  // namespace

}  // namespace vrxtool
