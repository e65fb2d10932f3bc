/*
 * Builds the --version text from the same choices a run makes, so that it shows which files would
 * be used and which option or variable named them. The VRX5120 library's path is settled first,
 * because the text for a default FTCSPI is worked out from it. A missing file is noted in the text
 * and does not fail the call.
 */
#include "run/version_text.h"

#include <filesystem>
#include <system_error>

#include "base/tool_error.h"
#include "core/core_text.h"
#include "ftcspi/ftcspi_choice.h"
#include "library/loaded_library.h"
#include "run/simulator_settings.h"

namespace vrxtool {

namespace {

std::string path_text(const std::filesystem::path& path) {
  // A bare name is the loader's to find (from this program's run path on).
  if (!path.has_parent_path())
    return printable_name(path.string()) + ", by the loader's search path";
  // With an error code the check does not throw, so a path that cannot be examined still gets its
  // line.
  std::error_code error;
  return printable_name(path.string()) +
         (std::filesystem::exists(path, error) ? "" : " (no such file)");
}

std::string ftcspi_text(const GlobalOptions& options,
                        const std::filesystem::path& library) {
  FtcspiChoice choice;
  try {
    choice = choose_ftcspi(ftcspi_request(options, false));
  } catch (const ToolError& e) {
    // None to load is an answer here, not a failure.
    if (e.status() != kExitNoLibrary) throw;
    return "none: " + e.message();
  }
  // The first three cases return; kLibrary leaves the switch for the default below.
  switch (choice.from) {
    case FtcspiChoice::From::kOption:
      return path_text(choice.path) + ", from --ftcspi";
    case FtcspiChoice::From::kEnvironment:
      return path_text(choice.path) + ", from $VRX5120_FTCSPI";
    case FtcspiChoice::From::kSimulator:
      return "the simulated chip, " + path_text(choice.path);
    case FtcspiChoice::From::kLibrary:
      break;
  }
  return "the one the VRX5120 library finds: " + default_ftcspi_text(library);
}

}  // namespace

std::string version_text(const GlobalOptions& options) {
  const std::filesystem::path library =
      options.library.empty() ? default_library_path()
                              : std::filesystem::path(options.library);
  return std::string("vrx5120 ") + VRX5120_VERSION +
         "\nVRX5120 library: " + path_text(library) +
         (options.library.empty() ? "" : ", from --library") +
         "\nFTCSPI library: " + ftcspi_text(options, library) + "\n";
}

}  // namespace vrxtool
