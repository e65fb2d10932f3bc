#pragma once
// What one command runs in, from the library's loading to the adapter's
// closing: the loaded library, the adapter connection and, on the
// simulated chip, its files; and what an interruption does meanwhile.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "adapters/connection.h"
#include "library/loaded_library.h"
#include "platform/interruption.h"
#include "run/options.h"
#include "simulator/sim_control.h"
#include "simulator/sim_files.h"

namespace vrxtool {

class CommandRun {
 public:
  // Loads and binds the library and, unless a handle is given, FTCSPI's
  // device functions; on the simulated chip, sets up its files (see
  // SimulatedChipFiles; a private chip has no state file). What goes wrong
  // throws ToolError. From then on an interruption saves what was sent and
  // closes the adapter (see interruption.h).
  CommandRun(const GlobalOptions& options, bool private_chip);

  const LibraryApi& api() const { return library_.api(); }
  const SimControl* sim() const { return sim_ ? &*sim_ : nullptr; }
  std::string library_path() const { return library_.path(); }
  std::filesystem::path state_path() const;
  AdapterConnection& connection() { return connection_; }

  // Writes the simulated chip's files, then closes the adapter; runs after
  // the command, whether it succeeded or not. Throws ToolError:
  // kExitAfterSending when a file cannot be written, kExitCallFailed when
  // the adapter does not close.
  void finish();

 private:
  void on_interruption() noexcept;

  LoadedLibrary library_;
  std::optional<SimControl> sim_;
  AdapterConnection connection_;
  std::unique_ptr<SimulatedChipFiles> files_;
  // Declared last: registered once the rest is set up, unregistered first.
  std::unique_ptr<CleanupAction> on_interruption_;
};

}  // namespace vrxtool
