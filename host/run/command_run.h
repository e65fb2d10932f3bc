#pragma once
// What one command runs in, from the library's loading to the adapter's
// closing: the simulated FTCSPI's settings put in its environment, the
// loaded library, the adapter connection; and what an interruption does
// meanwhile.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adapters/connection.h"
#include "library/loaded_library.h"
#include "process/interruption.h"
#include "run/options.h"
#include "run/simulator_settings.h"

namespace vrxtool {

class CommandRun {
 public:
  // The command's inputs are read and checked already; inputs are their
  // files. Checks the simulator's settings against them and sets its
  // environment, loads --ftcspi and the library and binds them, refuses
  // the simulator's options with another FTCSPI, and only then empties the
  // call log. What goes wrong throws ToolError; nothing is sent. From then
  // on an interruption closes the adapter (see interruption.h).
  CommandRun(const GlobalOptions& options, bool private_chip,
             const std::vector<std::filesystem::path>& inputs);

  const LibraryApi& api() const { return library_->api(); }
  std::string library_path() const { return library_->path(); }
  // The FTCSPI library's file the library uses, "" when none is found.
  std::string ftcspi_path() const;
  // The state file the simulated FTCSPI keeps, "" for none.
  std::filesystem::path state_path() const;
  AdapterConnection& connection() { return *connection_; }
  // Whether the FTCSPI loaded is the simulated one.
  bool simulated() const { return simulated_; }
  // The adapter open, escaped ("NAME@0xLOC"), or the --handle given.
  std::string adapter_name() const;

  // Closes the adapter; runs after the command, whether it succeeded or
  // not. Throws ToolError (kExitAfterSending) when the adapter does not
  // close: the simulated FTCSPI saves its state there.
  void finish();

 private:
  void on_interruption() noexcept;
  // The adapter closed, and where its registers are kept.
  void report_closed(std::uint32_t status) const;

  SimulatorSettings settings_;
  std::unique_ptr<LoadedLibrary> library_;
  bool simulated_ = false;
  std::unique_ptr<AdapterConnection> connection_;
  // Declared last: registered once the rest is set up, unregistered first.
  std::unique_ptr<CleanupAction> on_interruption_;
};

}  // namespace vrxtool
