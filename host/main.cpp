// vrx5120: drives the VRX5120 library from the command line, by default
// against the simulated chip.
#include <CLI/CLI.hpp>
#include <iostream>

#include "command_help.h"
#include "commands.h"
#include "interruption.h"
#include "numbers.h"
#include "printable.h"
#include "session.h"
#include "tool_error.h"

using namespace vrxtool;

namespace {

struct Commands {
  CLI::App* apply;
  CLI::App* read;
  CLI::App* set;
  CLI::App* write;
  CLI::App* demo;
  CLI::App* devices;
  std::string table;
  bool verify = false;
  std::string target;
  bool all = false;
  bool json = false;
  std::string block;
  std::vector<std::string> assignments;
  bool zero = false;
  std::string config;
};

constexpr const char* kFooter =
    R"(Exit status: 0 success, 1 verify found registers that differ, 2 bad
arguments, input file, state file or call log path (nothing was sent), 3
library not loadable, 4 the library reported a failure (FTCSPI status or zero
clock divisor), 5 sent, but then the state file or call log could not be
written or the results not put out, 6 no adapter to open (none found, none of
that name, gone, or in use).
Interrupted (Ctrl-C, SIGTERM), the run saves what it sent, closes the
adapter and ends by the signal; Ctrl-C again ends it at once.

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

void add_global_options(CLI::App& app, GlobalOptions& options) {
  app.add_option("--library", options.library,
                 "VRX5120 library to load (default: the one next to this "
                 "program, else the loader's search path)")
      ->envname("VRX5120_LIBRARY");
  app.add_option("--ftcspi", options.ftcspi,
                 "FTCSPI library to use (a libFTCSPI.so or FTCSPI.dll, such "
                 "as the one on libftdi1 for real adapters): loaded by path "
                 "before the VRX5120 library, which then uses it");
  app.add_option("--device", options.device,
                 "the adapter to open: #INDEX, NAME or NAME@LOCATION, as "
                 "`vrx5120 devices` lists them (default: the only one)");
  app.add_option("--spi-clock", options.spi_clock,
                 "SPI clock in Hz (1000000, 500k, 1M): the fastest that "
                 "FTCSPI offers not above it (default 1M)");
  app.add_option("--handle", options.handle,
                 "a device handle that another program opened through "
                 "FTCSPI, passed to every call; no adapter is opened, "
                 "initialised or closed");
  const auto state = default_state_path();
  app.add_option(
      "--state", options.state,
      "simulated chip: file keeping its registers between runs "
      "(default: " +
          (state ? state->string() : std::string("none here: give one")) + ")");
  app.add_flag("--reset", options.reset,
               "simulated chip: start from all registers 0");
  app.add_flag("-q,--quiet", options.quiet, "no progress on stderr");
  app.add_option("--sim-log", options.sim_log,
                 "test aid: write every FTCSPI call the simulated chip saw "
                 "to this file, one line each");
  app.add_option("--sim-fail", options.sim_fail,
                 "test aid: make the Nth FTCSPI transfer of this run return "
                 "STATUS (N:STATUS, repeatable)")
      // One value each time (`--sim-fail 1:5 TXCFG` leaves TXCFG alone),
      // as often as given.
      ->allow_extra_args(false);
}

Commands add_commands(CLI::App& app) {
  Commands c{};
  c.apply = app.add_subcommand(
      "apply", "send a register table row by row through load_excel");
  c.apply->add_option("TABLE", c.table, "register table (.csv)")->required();
  c.apply->add_flag("--verify", c.verify,
                    "read every written register back and compare");
  c.apply->footer(
      "One row per line: command byte, then data byte (decimal or 0x hex, "
      "0..255),\nseparated by ',', ';' or a tab; '#' starts a comment; a "
      "first line of words\nonly is a header; '-' reads standard input. The "
      "whole table is checked before\nthe first row is sent; each row waits "
      "150 ms.");

  c.read = app.add_subcommand(
      "read", "read registers through read_reg and decode their fields");
  c.read->add_option("ADDRESS", c.target,
                     "register address (0x00..0x1f) or block name; "
                     "default: all 26 registers");
  c.read->add_flag("--all", c.all,
                   "with ADDRESS: also read all 26 registers (read_all 1)");
  c.read->add_flag("--json", c.json, "output JSON for scripts");
  c.read->footer(read_help_footer());

  c.set = app.add_subcommand(
      "set", "call one block export with its record given by field names");
  c.set
      ->add_option("BLOCK", c.block,
                   "COMMon TXCFG PLLCFG FREQNCO PHINCO DAC_A_CFG DAC_B_CFG "
                   "DAC_A_AUX DAC_B_AUX minus DAC_Current")
      ->required();
  c.set->add_option("FIELD=VALUE", c.assignments,
                    "fields of the record; fields not given are 0");
  c.set->add_flag("--zero", c.zero,
                  "with no FIELD=VALUE: send every field as 0");
  c.set->footer(set_help_footer());

  c.write = app.add_subcommand(
      "write", "write the whole configuration through write_reg (2.55 s)");
  c.write->add_option("CONFIG", c.config, "the nine records (.json)")
      ->required();
  c.write->footer(write_help_footer());

  c.demo = app.add_subcommand(
      "demo", "a short tour on a fresh simulated chip of its own");
  c.demo->footer(
      "Writes a configuration, applies and verifies a register table, sets "
      "FREQNCO and\nreads everything back, decoded; the state file is left "
      "alone.");

  c.devices = app.add_subcommand(
      "devices",
      "list the FTCSPI adapters: index, name, location ID, whether it can be "
      "opened");
  c.devices->add_flag("--json", c.json, "output JSON for scripts");
  c.devices->footer(
      "Sends nothing to the chip. Choose one for a command with --device.");
  return c;
}

// CLI11 gives an option that needs a value the next argument, whatever it
// is: `--state --reset` would name a state file "--reset" and drop the
// reset. An option's value that is another option of this tool is an error
// (a file of that name is still ./--reset).
bool names_an_option(const CLI::App& app, const std::string& text) {
  for (const CLI::Option* option : app.get_options())
    if (!option->get_positional() && option->check_name(text)) return true;
  for (const CLI::App* sub : app.get_subcommands({}))
    if (names_an_option(*sub, text)) return true;
  return false;
}

void refuse_options_as_values(CLI::App& app, const CLI::App& root) {
  for (CLI::Option* option : app.get_options()) {
    if (option->get_positional() || option->get_items_expected_min() == 0)
      continue;
    option->check(
        [&root](const std::string& value) -> std::string {
          if (value.size() < 2 || value.front() != '-' ||
              !names_an_option(root, value.substr(0, value.find('='))))
            return {};
          return "needs a value, and " + value +
                 " is one of this tool's options (for a file of that name "
                 "write ./" +
                 value + ")";
        },
        "", "not an option");
  }
  for (CLI::App* sub : app.get_subcommands({}))
    refuse_options_as_values(*sub, root);
}

int run_command(const Commands& c, const GlobalOptions& options) {
  if (c.devices->parsed()) return run_devices(options, c.json, std::cout);
  ChipSession chip(options, c.demo->parsed());
  Progress progress(Progress::detect_mode(options.quiet));
  Session session{chip.api(),
                  DeviceHandle([&chip] { return chip.device_handle(); }),
                  chip.sim(), progress, std::cout};
  int status = kExitOk;
  try {
    if (c.apply->parsed())
      status = run_apply(session, c.table, c.verify);
    else if (c.read->parsed())
      status = run_read(
          session, c.target.empty() ? std::nullopt : std::optional(c.target),
          c.all, c.json);
    else if (c.set->parsed())
      status = run_set(session, c.block, c.assignments, c.zero);
    else if (c.write->parsed())
      status = run_write(session, c.config);
    else if (c.demo->parsed())
      status = run_demo(session, chip.library_path());
    else
      std::cout << "simulated chip: all registers 0 ("
                << chip.state_path().string() << ")\n";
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
  if (!std::cout)
    throw ToolError(kExitAfterSending,
                    "the results could not all be written to standard "
                    "output (closed early?)");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  install_interruption_handlers();
  CLI::App app{
      "vrx5120: set up and read back a VRX5120 DAC through the VRX5120 "
      "library; by default on the simulated chip"};
  app.footer(kFooter);
  app.fallthrough();
  // CLI11 reads "/x" as an option on Windows; a path may start with '/'.
  app.allow_windows_style_options(false);
  app.require_subcommand(0, 1);
  GlobalOptions options;
  add_global_options(app, options);
  const Commands commands = add_commands(app);
  refuse_options_as_values(app, app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "vrx5120: " << e.what() << "\nRun with --help for usage.\n";
    return kExitBadInput;
  }
  if (app.get_subcommands().empty() && !options.reset) {
    std::cerr << app.help();
    return kExitBadInput;
  }

  try {
    if (!options.ftcspi.empty())
      DynamicLibrary::load_for_process(options.ftcspi);
    return run_command(commands, options);
  } catch (const ToolError& e) {
    std::cerr << "vrx5120: " << printable_message(e.message()) << "\n";
    return e.status();
  } catch (const std::exception& e) {
    std::cerr << "vrx5120: " << printable_message(e.what()) << "\n";
    return kExitBadInput;
  }
}
