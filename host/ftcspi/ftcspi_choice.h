#pragma once
// Which FTCSPI library a run uses: --ftcspi PATH, else $VRX5120_FTCSPI, else
// the one the VRX5120 library finds itself (in a build tree the simulated
// chip beside it; in an install the FTCSPI on libftdi1 when it was
// installed). --sim, and what implies it, takes the simulated FTCSPI of the
// build or install instead; with --ftcspi it is refused.
#include <filesystem>
#include <string>

namespace vrxtool {

struct FtcspiChoice {
  enum class From { kOption, kEnvironment, kSimulator, kLibrary };
  From from = From::kLibrary;
  std::filesystem::path path;  // empty for kLibrary
};

// What of a run's options chooses its FTCSPI (ftcspi_request in
// run/simulator_settings.h makes it from the global options).
struct FtcspiRequest {
  std::string ftcspi;  // --ftcspi; empty when not given
  // The option that asks for the simulated chip, for messages ("--sim",
  // "demo", "--state", ...); empty when none does.
  std::string simulator_option;
};

// Throws ToolError: kExitBadInput for --sim (or what implies it) with
// --ftcspi; kExitNoLibrary when the simulated FTCSPI is asked for and not
// found (see find_simulated_ftcspi).
FtcspiChoice choose_ftcspi(const FtcspiRequest& request);

// Loads the chosen FTCSPI for the process, so that the VRX5120 library
// loaded next uses it; nothing for kLibrary. Throws ToolError
// (kExitNoLibrary) naming where the path came from when it does not load,
// when it is not an FTCSPI (naming the functions it lacks), and on Windows
// when its file is not named FTCSPI.dll: never is another FTCSPI taken.
void load_ftcspi_choice(const FtcspiChoice& choice);

// How to choose another FTCSPI, for the messages of a run where none loads.
std::string ftcspi_choices_hint();

// Which FTCSPI drives a real adapter here, as one clause for messages: on
// Linux the FTCSPI on libftdi1 of this build tree ("for a real adapter give
// --ftcspi build/native/ftdi/libFTCSPI.so, ...") or of this install (its
// default), on Windows the vendor's FTCSPI.dll.
std::string real_adapter_ftcspi_hint();

// For --help: the order of the choice, and the default this program has.
std::string ftcspi_help_text(const std::filesystem::path& library);

// The FTCSPI library the VRX5120 library at library finds itself, as one
// phrase: "the simulated chip, PATH", "the FTCSPI on libftdi1, PATH; ..." or
// "not the simulated chip (...)".
std::string default_ftcspi_text(const std::filesystem::path& library);

}  // namespace vrxtool
