#pragma once
// The options every command takes, before the command's name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vrxtool {

struct GlobalOptions {
  std::string library;  // empty: next to the program, else the loader's search
  std::string ftcspi;   // --ftcspi: FTCSPI library loaded first, by path
  bool sim = false;     // --sim: the simulated FTCSPI of the build or install
  // Given: every call gets this handle, and no adapter is opened or closed.
  std::optional<std::uint32_t> handle;
  std::string device;     // --device: "#0", a name or name@location
  std::string spi_clock;  // --spi-clock: Hz, "" for the default
  std::string state;      // empty: default_state_path()
  bool reset = false;
  bool quiet = false;
  bool version = false;  // --version: say which, then exit
  std::string sim_log;   // test aid: every FTCSPI call, a line each
  std::vector<std::string> sim_fail;  // test aid: "N:STATUS"
};

void add_global_options(CLI::App& app, GlobalOptions& options);

// CLI11 gives an option that needs a value the next argument, whatever it
// is: `--state --reset` would name a state file "--reset" and drop the
// reset. Makes an option's value that is another option of this tool an
// error (a file of that name is still ./--reset), and so an empty value of
// any option or argument, in app and every subcommand of it; root is the
// whole command line.
void refuse_options_as_values(CLI::App& app, const CLI::App& root);

}  // namespace vrxtool
