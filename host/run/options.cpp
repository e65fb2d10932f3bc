/*
 * Declares the global command-line options and binds them to a GlobalOptions, then guards options
 * against swallowing one another. Values are stored mostly as raw text and are interpreted later
 * by the code that uses them. The guard attaches checks to options that already exist, so it has
 * to run after the options and subcommands have been added and before the line is parsed.
 */
#include "run/options.h"

#include <CLI/CLI.hpp>

#include "blocks/spi_clock.h"
#include "run/simulator_settings.h"

namespace vrxtool {

namespace {

// Searches app and, by recursion, its subcommands at every depth. Positionals are skipped, as they
// have no dashed name to mistake a value for. The empty filter makes get_subcommands() return the
// declared subcommands; without an argument it would return those already parsed.
bool names_an_option(const CLI::App& app, const std::string& text) {
  for (const CLI::Option* option : app.get_options())
    if (!option->get_positional() && option->check_name(text)) return true;
  for (const CLI::App* sub : app.get_subcommands({}))
    if (names_an_option(*sub, text)) return true;
  return false;
}

}  // namespace

// CLI11 keeps references to the members of options and writes to them while parsing, so options
// must outlive the parse.
void add_global_options(CLI::App& app, GlobalOptions& options) {
  app.add_option("--library", options.library,
                 "VRX5120 library to load (default: the one next to this "
                 "program, else the loader's search path)")
      ->type_name("FILE")
      ->envname("VRX5120_LIBRARY");
  // No envname here, unlike --library: options.ftcspi stays empty when just $VRX5120_FTCSPI is
  // set, so a non-empty value means the option was given.
  app.add_option("--ftcspi", options.ftcspi,
                 "FTCSPI library to use (a libFTCSPI.so or FTCSPI.dll, such "
                 "as the one on libftdi1 for real adapters): loaded by path "
                 "before the VRX5120 library, which then uses it (default: "
                 "$VRX5120_FTCSPI, else the one the library finds; see "
                 "below)")
      ->type_name("FILE");
  app.add_flag("--sim", options.sim,
               "use the simulated chip: the simulated FTCSPI of this build "
               "or install, its adapters and state file (implied by demo, "
               "--state, --reset and --sim-*; not with --ftcspi)");
  app.add_option("--device", options.device,
                 "the adapter to open: #INDEX, NAME or NAME@LOCATION, as "
                 "`vrx5120 devices` lists them, \\xNN escapes and all "
                 "(default: the only one)")
      ->type_name("ADAPTER");
  // Whole megahertz for the help text: 6000000 Hz gives "6", and any fraction would be dropped.
  const auto mhz = [](vrx::blocks::ClockBase base) {
    return std::to_string(vrx::blocks::half_base_clock_hz(base) / 1'000'000);
  };
  app.add_option("--spi-clock", options.spi_clock,
                 "SPI clock in Hz (1000000, 500k, 1M): the fastest of " +
                     mhz(vrx::blocks::ClockBase::k12MHz) +
                     " MHz / (1 + divisor) not above it, on a high-speed "
                     "channel (FT2232H, FT4232H) of " +
                     mhz(vrx::blocks::ClockBase::k60MHz) +
                     " MHz / (1 + divisor) (default 1M)");
  app.add_option("--handle", options.handle,
                 "a device handle that another program opened through "
                 "FTCSPI, passed to every call; no adapter is opened, "
                 "initialised or closed");
  // Looked up for the help text alone. options.state stays empty unless --state is given, and
  // simulator_settings() then makes the choice, in which VRXSIM_STATE comes before this default.
  const auto state = default_state_path();
  app.add_option(
         "--state", options.state,
         "simulated chip: file keeping its registers between runs "
         "(default: " +
             (state ? state->string() : std::string("none here: give one")) +
             ")")
      ->type_name("FILE");
  app.add_flag("--reset", options.reset,
               "simulated chip: start from all registers 0");
  app.add_flag("-q,--quiet", options.quiet, "no progress on stderr");
  app.add_flag("--version", options.version,
               "print the tool's version, the VRX5120 library and the FTCSPI "
               "library it would use, and exit (0 even when none loads)");
  app.add_option("--sim-log", options.sim_log,
                 "test aid: write every FTCSPI call the simulated chip saw "
                 "to this file, one line each")
      ->type_name("FILE");
  // Kept as text and checked in simulator_settings(): "1:5" makes the first transfer return status
  // 5, and several values are joined with commas.
  app.add_option("--sim-fail", options.sim_fail,
                 "test aid: make the Nth FTCSPI transfer of this run return "
                 "STATUS (N:STATUS, repeatable)")
      // One value each time (`--sim-fail 1:5 TXCFG` leaves TXCFG alone),
      // as often as given.
      ->allow_extra_args(false);
}

void refuse_options_as_values(CLI::App& app, const CLI::App& root) {
  for (CLI::Option* option : app.get_options()) {
    // Flags such as --reset take no value, so there is nothing to check.
    if (option->get_items_expected_min() == 0) continue;
    // "" would read as not given: --state "" as the default state file.
    option->check(
        [](const std::string& value) -> std::string {
          // In CLI11 a check passes by returning an empty string; other text is the error shown.
          return value.empty() ? "is empty: give a value, or leave it out"
                               : std::string();
        },
        "", "not empty");
    // Positionals get the empty check but not the next one, so a name starting with a dash can
    // still be passed after "--".
    if (option->get_positional()) continue;
    // root is captured by reference and must still exist when the line is parsed.
    option->check(
        [&root](const std::string& value) -> std::string {
          // A lone "-" passes, being shorter than two characters. The part before "=" is what gets
          // compared: "--state=x" is looked up as "--state", and without "=" find() gives npos and
          // the whole value is used. A dashed value that names no option, such as "-5", is
          // accepted.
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
  // root is passed on unchanged, so a subcommand's option also refuses the names of global options
  // and of other subcommands' options.
  for (CLI::App* sub : app.get_subcommands({}))
    refuse_options_as_values(*sub, root);
}

}  // namespace vrxtool
