#pragma once
// What --state, --reset, --sim-log and --sim-fail ask of the simulated
// FTCSPI, which reads them from its environment (VRXSIM_STATE,
// VRXSIM_RESET, VRXSIM_LOG, VRXSIM_FAIL) at its first use: checked whole,
// set before the VRX5120 library is loaded, and the call log emptied only
// once every input has been read and checked.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/tool_error.h"
#include "ftcspi/ftcspi_choice.h"
#include "run/options.h"

namespace vrxtool {

struct SimulatorSettings {
  // The state file: --state, else VRXSIM_STATE as it is, else the default;
  // none for a private chip, or when there is no default place.
  std::optional<std::filesystem::path> state;
  bool state_from_options = false;  // --state given, or the default
  bool default_state = false;       // the default, set by the tool
  bool no_default_state = false;    // neither given nor a default place
  std::optional<std::filesystem::path> log;
  std::string fail;  // VRXSIM_FAIL: "N:STATUS,..."; "" for none
  bool reset = false;
  bool private_chip = false;
  bool asked = false;  // any of the options given
};

// The option that asks for the simulated chip: "--sim", "demo" (a command
// on a private simulated chip), "--state", "--reset", "--sim-log" or
// "--sim-fail"; "" when none does.
std::string simulator_option(const GlobalOptions& options, bool private_chip);
bool wants_simulator(const GlobalOptions& options, bool private_chip);

// What of options chooses the run's FTCSPI (ftcspi/ftcspi_choice.h).
FtcspiRequest ftcspi_request(const GlobalOptions& options, bool private_chip);

// A file of the run that the state file or call log must not be.
struct RunFile {
  std::string what;  // "the register table"
  std::filesystem::path path;
};

// Throws ToolError (kExitBadInput) for a malformed --sim-fail, or a state
// file or call log that is a folder, not a regular file, or names one of
// files or each other.
SimulatorSettings simulator_settings(const GlobalOptions& options,
                                     bool private_chip,
                                     const std::vector<RunFile>& files);

// Throws the same when the state file or call log names one of files.
void refuse_run_files(const SimulatorSettings& settings,
                      const std::vector<RunFile>& files);

// Sets the simulator's environment; before the library is loaded.
void set_simulator_environment(const SimulatorSettings& settings);

// Takes back a default state file that set_simulator_environment gave:
// the FTCSPI loaded is not the simulated one. Before its first use.
void withdraw_default_state(const SimulatorSettings& settings);

// Once every input and option is checked, before the first transfer: makes
// sure that a file can be created beside the state file, and empties the
// call log (the simulator appends to it). Throws ToolError (kExitBadInput)
// with the system's reason.
void prepare_simulator_files(const SimulatorSettings& settings);

// $XDG_STATE_HOME/vrx5120/sim-state, else ~/.local/state/vrx5120/sim-state;
// %LOCALAPPDATA%\vrx5120\sim-state on Windows. Only absolute folders count;
// nullopt when there is none (never a folder shared with other users).
std::optional<std::filesystem::path> default_state_path();
// The error when the simulated chip needs a state file and has none.
ToolError no_state_place();

}  // namespace vrxtool
