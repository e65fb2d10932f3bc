/*
 * Sets up one command's run and tears it down again. The constructor works in a fixed order:
 * settings are checked against the input files and put in the environment, then the FTCSPI library
 * is loaded, then the VRX5120 library, then the adapter connection is made, and last the
 * interruption's action is registered. Each later check needs what the step before it loaded, and
 * the simulator's files are prepared after the last refusal. The adapter is closed either by
 * finish() on the normal path or by on_interruption(), and both turn the close status into text.
 */
#include "run/command_run.h"

#include <iostream>

#include "base/tool_error.h"
#include "core/core_text.h"
#include "ftcspi/device_functions.h"
#include "ftcspi/ftcspi_choice.h"
#include "ftcspi/simulated_ftcspi.h"
#include "ftcspi/status_text.h"
#include "run/export_under_way.h"

namespace vrxtool {

namespace {

ConnectionOptions connection_options(const GlobalOptions& options,
                                     bool simulated) {
  return {options.handle, options.device, options.spi_clock, options.quiet,
          simulated};
}

std::vector<RunFile> input_run_files(
    const std::vector<std::filesystem::path>& inputs) {
  std::vector<RunFile> files;
  for (const std::filesystem::path& input : inputs) {
#ifdef _WIN32
    // On Windows standard input is left out of the comparison; kept, "-" would be compared as a
    // file of that name.
    if (input == "-") continue;
    files.push_back({"an input of this run", input});
#else
    // "-" is whatever file standard input is: a log opened there by name
    // would empty the table just read.
    files.push_back(
        {"an input of this run", input == "-" ? "/dev/stdin" : input});
#endif
  }
  return files;
}

}  // namespace

CommandRun::CommandRun(const GlobalOptions& options, bool private_chip,
                       const std::vector<std::filesystem::path>& inputs) {
  // Used for comparing files; the load further down gets options.library itself, empty or not.
  const std::filesystem::path library_file =
      options.library.empty() ? default_library_path()
                              : std::filesystem::path(options.library);
  std::vector<RunFile> files = input_run_files(inputs);
  files.push_back({"the VRX5120 library", library_file});
  // Empty without --ftcspi, and refuse_run_files() passes over an empty path.
  files.push_back({"the FTCSPI library given", options.ftcspi});
  settings_ = simulator_settings(options, private_chip, files);
  // Has to come before any library is loaded, so that a simulated FTCSPI finds its VRXSIM_
  // settings already there.
  set_simulator_environment(settings_);

  // The simulated FTCSPI, found before the library loads, for --sim and
  // what implies it (demo whatever FTCSPI $VRX5120_FTCSPI names).
  const bool sim = wants_simulator(options, private_chip);
  load_ftcspi_choice(choose_ftcspi(ftcspi_request(options, private_chip)));
  library_ = std::make_unique<LoadedLibrary>(options.library);
  simulated_ = is_simulated_ftcspi(library_->library());
  // Another FTCSPI built from the simulator's sources would read it too.
  if (!simulated_) withdraw_default_state(settings_);
  // The simulated one loaded, and still another took the library's need.
  if (!simulated_ && sim)
    throw bad_input(
        std::string(private_chip ? "demo runs on the simulated chip only"
                                 : "--sim, --reset, --state and --sim-* need "
                                   "the simulated chip") +
        ", and the FTCSPI library loaded with " +
        printable_name(library_path()) + " is not the simulated one");
  // The files as the loader found them.
  refuse_run_files(settings_,
                   {{"the VRX5120 library",
                     DynamicLibrary::module_of(reinterpret_cast<const void*>(
                         library_->api().load_excel))}});
  connection_ = std::make_unique<AdapterConnection>(
      library_->library(), connection_options(options, simulated_));
  if (simulated_) {
    // Thrown this late because a missing state folder matters to the simulated chip alone; a run
    // on another FTCSPI goes on without one.
    if (settings_.no_default_state) throw no_state_place();
    if (const FtcspiDevices* ftcspi = connection_->ftcspi())
      refuse_run_files(settings_, {{"the FTCSPI library", ftcspi->module}});
    // Empties the call log, so it stays behind every check that can still refuse the log's path.
    prepare_simulator_files(settings_);
  }
  // The action keeps this pointer: the object must not be moved while it is registered.
  on_interruption_ =
      std::make_unique<CleanupAction>([this] { on_interruption(); });
}

std::filesystem::path CommandRun::state_path() const {
  // settings_.state can still hold the default path when another FTCSPI was loaded, since
  // withdrawing it changes just the environment; hence the test of simulated_.
  return simulated_ && settings_.state ? *settings_.state
                                       : std::filesystem::path{};
}

std::string CommandRun::ftcspi_path() const {
  return ftcspi_module(library_->library());
}

std::string CommandRun::adapter_name() const {
  if (const ListedAdapter* adapter = connection_->adapter())
    return device_text(*adapter);
  return "the device handle given with --handle";
}

void CommandRun::finish() {
  // Dismissed before closing, so that the normal close and the interruption's are not both left to
  // run.
  on_interruption_->dismiss();
  const std::uint32_t closed = connection_->close();
  // The message dereferences adapter(), so a failed close must come with an adapter; a run with
  // --handle has none.
  if (closed != 0)
    throw ToolError(kExitAfterSending,
                    "closing adapter " + device_text(*connection_->adapter()) +
                        " failed: " + describe_ftcspi_status(closed));
}

void CommandRun::report_closed(std::uint32_t status) const {
  const std::string which = device_text(*connection_->adapter());
  if (status != 0) {
    std::cerr << "vrx5120: closing adapter " << which
              << " failed: " << describe_ftcspi_status(status) << "\n";
    return;
  }
  std::cerr << "vrx5120: adapter " << which << " closed";
  if (!state_path().empty())
    std::cerr << "; the state file " << printable_name(state_path().string())
              << " holds what was sent";
  std::cerr << "\n";
}

// Closed, the adapter takes nothing more: what the chip holds is what went
// out before.
void CommandRun::on_interruption() noexcept {
  // Read before close(): the command's thread may leave the export meanwhile, and the name would
  // be lost.
  const char* inside = export_under_way();
  const std::uint32_t status = connection_->close();
  // The action also stays silent when no interruption is recorded, or when there was no adapter to
  // close, as with --handle; report_closed() dereferences the adapter and relies on this.
  if (interruption_name().empty() || !connection_->closed_an_adapter()) return;
  if (inside != nullptr)
    std::cerr << "vrx5120: interrupted inside " << inside
              << ": what it had sent went out, nothing more does\n";
  report_closed(status);
}

}  // namespace vrxtool
