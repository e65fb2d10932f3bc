// vrx5120 devices [--json]: every adapter FTCSPI lists, with its index,
// name, location ID and whether it can be opened now.
#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "adapters/adapter_list.h"
#include "commands/command.h"
#include "ftcspi/status_text.h"
#include "library/loaded_library.h"
#include "output/printable.h"
#include "platform/interruption.h"
#include "run/options.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {

struct Listed {
  ListedAdapter adapter;
  std::uint32_t open_status;  // of a trial open (closed again at once)
};

// Opening shows whether another program has it; nothing is sent to it.
std::uint32_t try_open(const FtcspiDevices& ftcspi,
                       const ListedAdapter& adapter) {
  std::string name = adapter.name;
  std::uint32_t handle = 0;
  const std::uint32_t status =
      ftcspi.open_ex(name.data(), adapter.location, &handle);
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
    command.footer(
        "Sends nothing to the chip. Choose one for a command with --device.");
  }
  ChipUse chip_use() const override { return ChipUse::kNone; }
  int run(const GlobalOptions& options, std::ostream& out) override;

 private:
  bool json_ = false;
};

const CommandRegistration<DevicesCommand> registration(
    "devices",
    "list the FTCSPI adapters: index, name, location ID, whether it can be "
    "opened",
    60);

int DevicesCommand::run(const GlobalOptions& options, std::ostream& out) {
  const DynamicLibrary library(options.library.empty()
                                   ? default_library_path()
                                   : std::filesystem::path(options.library));
  const FtcspiDevices ftcspi = require_ftcspi_devices(library);
  if (!options.quiet)
    std::cerr << "FTCSPI library: " << printable_name(ftcspi.module) << "\n";

  std::vector<Listed> listed;
  for (const ListedAdapter& adapter : list_adapters(ftcspi))
    listed.push_back({adapter, try_open(ftcspi, adapter)});

  if (json_) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Listed& l : listed)
      list.push_back({{"index", l.adapter.index},
                      {"name", utf8_or_escaped(l.adapter.name)},
                      {"location", l.adapter.location},
                      {"device", utf8_or_escaped(l.adapter.name) + "@" +
                                     location_text(l.adapter.location)},
                      {"can_open", l.open_status == 0},
                      {"status", l.open_status},
                      {"status_text", utf8_or_escaped(describe_ftcspi_status(
                                          l.open_status))}});
    out << list.dump(2) << "\n";
  } else if (!listed.empty()) {
    std::size_t width = 4;
    for (const Listed& l : listed)
      width = std::max(width, shown_name(l.adapter).size());
    out << std::left << std::setw(5) << "#"
        << std::setw(static_cast<int>(width) + 2) << "name" << std::setw(12)
        << "location"
        << "can be opened\n";
    for (const Listed& l : listed)
      out << std::setw(5) << l.adapter.index
          << std::setw(static_cast<int>(width) + 2) << shown_name(l.adapter)
          << std::setw(12) << location_text(l.adapter.location)
          << opens_text(l.open_status) << "\n";
  }
  if (listed.empty()) throw no_adapter_found();
  return kExitOk;
}

}  // namespace

}  // namespace vrxtool
