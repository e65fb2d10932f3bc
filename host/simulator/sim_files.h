#pragma once
// The simulated chip's files for one run: its registers kept in the state
// file between runs, the call log, and the failures injected on request.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "adapters/connection.h"
#include "run/options.h"
#include "simulator/locked_file.h"
#include "simulator/sim_control.h"
#include "simulator/state_file.h"

namespace vrxtool {

class SimulatedChipFiles {
 public:
  // Opens the call log, locks and loads the state (unless private_chip;
  // --reset starts from zeros) and arms the injected failures. Every file
  // the run will write is checked here, before anything is sent: what goes
  // wrong throws ToolError (kExitBadInput). The state stays locked until
  // this is destroyed.
  SimulatedChipFiles(const SimControl& sim, const GlobalOptions& options,
                     bool private_chip);

  // An adapter's registers are put back when it is opened.
  void adapter_opened(std::uint32_t location, std::uint32_t handle) const;

  // The state file, "" for a private chip.
  std::filesystem::path state_path() const;

  // Writes the call log and saves the state if the run changed it. Throws
  // ToolError (kExitAfterSending) when a file cannot be written.
  void finish(AdapterConnection& connection);
  // The same on an interruption, with the chip halted first: what is saved
  // is then all that was sent. Reports instead of throwing.
  void save_on_interruption(AdapterConnection& connection) noexcept;

 private:
  void open_call_log();
  void open_state();
  // The number of transfers.
  std::size_t write_call_log();
  bool save_state(AdapterConnection& connection);

  const SimControl& sim_;
  GlobalOptions options_;
  std::ofstream call_log_;
  std::unique_ptr<LockedFile> state_file_;
  std::optional<std::string> state_text_;  // as read; nullopt: no file
  ChipStates states_;
  std::mutex finishing_;  // finish() against an interruption
  bool finished_ = false;
};

}  // namespace vrxtool
