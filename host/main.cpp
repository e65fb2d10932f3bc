// vrx5120: drives the VRX5120 library from the command line, through the
// FTCSPI library chosen as ftcspi/ftcspi_choice.h says.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "base/tool_error.h"
#include "calls/session.h"
#include "commands/command.h"
#include "core/core_text.h"
#include "ftcspi/ftcspi_choice.h"
#include "library/loaded_library.h"
#include "process/interruption.h"
#include "process/standard_streams.h"
#include "run/command_run.h"
#include "run/options.h"
#include "run/simulator_settings.h"
#include "run/unknown_command.h"
#include "run/version_text.h"

using namespace vrxtool;

namespace {

constexpr const char* kFooter =
    R"(Exit status: 0 success, 1 verify found registers that differ, 2 bad
arguments, input file, state file or call log path (nothing was sent), 3
library not loadable, 4 the library reported a failure (FTCSPI status or zero
clock divisor), 5 sent, but then the adapter did not close (the simulated
chip saves its state file there) or the results were not put out, 6 no
adapter to open (none found, none of that name, gone, or in use); doctor
has more, from 10 (vrx5120 doctor --help).
Interrupted (Ctrl-C, SIGTERM), the run closes the adapter, so that nothing
more goes out (the simulated chip saves what was sent), and ends by the
signal; Ctrl-C again ends it at once. A signal ignored when it starts stays
ignored.

Examples:
  vrx5120 devices
  vrx5120 --ftcspi /usr/local/lib/vrx5120/ftdi/libFTCSPI.so devices
  vrx5120 --device "#1" --spi-clock 1M read --all
  vrx5120 demo
  vrx5120 apply bringup.csv --verify
  vrx5120 read TXCFG
  vrx5120 set TXCFG b7=1 b4_2=9
  vrx5120 set FREQNCO frequency=10000000 clock=100000000 multiplier_code=1
  vrx5120 write config.json)";

// Shared by both ways a command can run. The caller tests its stream after a flush, then throws
// this.
ToolError results_not_written() {
  return ToolError(kExitAfterSending,
                   "the results could not all be written to standard output "
                   "(closed early, or the disk full?)");
}

// The parser owns the subcommand that app points to; the Command is owned here. Parsing marks the
// first, and main looks up the second through it.
struct AddedCommand {
  CLI::App* app;
  std::unique_ptr<Command> command;
};

std::vector<AddedCommand> add_commands(CLI::App& app) {
  std::vector<AddedCommand> added;
  for (const CommandEntry& entry : registered_commands()) {
    AddedCommand one{app.add_subcommand(entry.name, entry.summary),
                     entry.make()};
    // Moving the entry into the vector afterwards moves the pointer alone: the Command stays at
    // its address, so options bound to it here remain valid.
    one.command->add_options(*one.app);
    added.push_back(std::move(one));
  }
  return added;
}

int run_on_chip(Command* command, const GlobalOptions& options) {
  const bool private_chip =
      command != nullptr && command->chip_use() == ChipUse::kPrivate;
  CommandRun chip(options, private_chip,
                  command != nullptr ? command->input_files()
                                     : std::vector<std::filesystem::path>{});
  Progress progress(Progress::detect_mode(options.quiet));
  Session session{
      chip.api(),
      DeviceHandle([&chip] { return chip.connection().device_handle(); }),
      progress,
      std::cout,
      chip.library_path(),
      chip.ftcspi_path(),
      [&chip] { chip.connection().close(); },
      [&chip] { return chip.adapter_name(); }};
  int status = kExitOk;
  try {
    if (command != nullptr) {
      status = command->run(session);
    } else {
      // --reset alone: the adapter opened starts from zeros, and is saved so.
      session.handle.get();
      std::cout << "simulated chip: all registers 0 ("
                << printable_name(chip.state_path().string()) << ")\n";
    }
  } catch (...) {
    std::cout.flush();
    // The command's own failure stays the one that counts.
    try {
      chip.finish();
    } catch (const std::exception& e) {
      std::cerr << "vrx5120: " << printable_message(e.what()) << "\n";
    }
    throw;
  }
  std::cout.flush();
  chip.finish();
  // A closed pipe raises no signal here (see interruption.h): the write
  // failed, and the state was saved all the same.
  if (!std::cout) throw results_not_written();
  return status;
}

// command: the one given, nullptr for none (--reset alone).
int run_command(Command* command, const GlobalOptions& options) {
  // Every input read and checked before any file is made or emptied.
  if (command != nullptr) command->read_inputs();
  const ChipUse use =
      command != nullptr ? command->chip_use() : ChipUse::kShared;
  if (use == ChipUse::kShared || use == ChipUse::kPrivate)
    return run_on_chip(command, options);
  if (use == ChipUse::kNone)
    load_ftcspi_choice(choose_ftcspi(ftcspi_request(options, false)));
  const int status = command->run(options, std::cout);
  std::cout.flush();
  if (!std::cout) throw results_not_written();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file of the run may become stdout.
  open_closed_standard_streams();
  install_interruption_handlers();
  // Named, not taken from argv[0]: the help and the man page made from it
  // say "vrx5120" wherever the program lies.
  CLI::App app{
      "vrx5120: set up and read back a VRX5120 DAC through the VRX5120 "
      "library and an FTCSPI library (see below which)",
      "vrx5120"};
  app.fallthrough();
  // CLI11 reads "/x" as an option on Windows; a path may start with '/'.
  app.allow_windows_style_options(false);
  app.require_subcommand(0, 1);
  GlobalOptions options;
  app.footer([&options] {
    return ftcspi_help_text(options.library.empty()
                                ? default_library_path()
                                : std::filesystem::path(options.library)) +
           "\n" + kFooter;
  });
  add_global_options(app, options);
  const std::vector<AddedCommand> commands = add_commands(app);
  refuse_options_as_values(app, app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    const std::optional<std::string> unknown =
        dynamic_cast<const CLI::ExtrasError*>(&e) ? unknown_command_message(app)
                                                  : std::nullopt;
    std::cerr << "vrx5120: " << unknown.value_or(e.what())
              << "\nRun with --help for usage.\n";
    return kExitBadInput;
  }
  if (options.version) {
    try {
      std::cout << version_text(options) << std::flush;
    } catch (const ToolError& e) {
      std::cerr << "vrx5120: " << printable_message(e.message()) << "\n";
      return e.status();
    }
    return std::cout ? kExitOk : kExitBadInput;
  }
  if (app.get_subcommands().empty() && !options.reset) {
    std::cerr << app.help();
    return kExitBadInput;
  }

  try {
    Command* given = nullptr;
    for (const AddedCommand& added : commands)
      if (added.app->parsed()) given = added.command.get();
    return run_command(given, options);
  } catch (const ToolError& e) {
    std::cerr << "vrx5120: " << printable_message(e.message()) << "\n";
    return e.status();
  } catch (const std::exception& e) {
    std::cerr << "vrx5120: " << printable_message(e.what()) << "\n";
    return kExitBadInput;
  }
}
