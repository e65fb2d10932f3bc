/*
 * Decides which FTCSPI library the tool runs on, and words the help and hints about that choice.
 * choose_ftcspi only picks a source and a path; load_ftcspi_choice then loads that file into the
 * process and checks it, which has to happen before the VRX5120 library is loaded, so that its
 * need for an FTCSPI is met by the chosen one. The text functions look at the same environment
 * variable and folders to tell users what applies where they are.
 */
#include "ftcspi/ftcspi_choice.h"

#include <cctype>
#include <vector>

#include "base/tool_error.h"
#include "core/core_text.h"
#include "ftcspi/ftcspi_exports.h"
#include "ftcspi/simulated_ftcspi.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"

namespace vrxtool {

namespace {

constexpr const char* kEnvironment = "VRX5120_FTCSPI";
// Used in the _WIN32 blocks only; the attribute keeps other builds from warning about it.
[[maybe_unused]] constexpr const char* kModule = "FTCSPI";

#ifdef _WIN32
// File names compare without regard to case on Windows.
bool has_ftcspi_file_name(const std::filesystem::path& path) {
  const std::string wanted = shared_library_name(kModule);
  const std::string file = path.filename().string();
  // Equal lengths are settled first, so the loop can index both names with one counter.
  if (file.size() != wanted.size()) return false;
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the casts.
  for (std::size_t i = 0; i < file.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(file[i])) !=
        std::tolower(static_cast<unsigned char>(wanted[i])))
      return false;
  return true;
}
#endif

std::string source_text(FtcspiChoice::From from) {
  switch (from) {
    case FtcspiChoice::From::kOption:
      return "--ftcspi";
    case FtcspiChoice::From::kEnvironment:
      return kEnvironment;
    case FtcspiChoice::From::kSimulator:
      return "--sim";
    case FtcspiChoice::From::kLibrary:
      break;
  }
  return "the default";
}

}  // namespace

// The order of precedence is simulator, --ftcspi, environment, default. simulator_option holds the
// option that asked for the simulator, so that the messages name what the user typed.
FtcspiChoice choose_ftcspi(const FtcspiRequest& request) {
  if (!request.simulator_option.empty()) {
    // Only --ftcspi conflicts with the simulator. A path in VRX5120_FTCSPI is passed over without
    // an error, so --sim works in a shell that has it set.
    if (!request.ftcspi.empty())
      throw bad_input(
          request.simulator_option +
          " runs on the simulated chip, and --ftcspi chooses another FTCSPI: "
          "give one or the other");
    const auto simulator = find_simulated_ftcspi();
    if (!simulator)
      throw ToolError(
          kExitNoLibrary,
          request.simulator_option +
              " needs the simulated FTCSPI, and none was found in the "
              "install's simulator folder or, in a build tree, beside this "
              "program");
    return {FtcspiChoice::From::kSimulator, *simulator};
  }
  if (!request.ftcspi.empty())
    return {FtcspiChoice::From::kOption, request.ftcspi};
  // A variable that is set but empty counts as not set.
  if (const auto path = environment_value(kEnvironment); path && !path->empty())
    return {FtcspiChoice::From::kEnvironment, *path};
  return {};
}

// Returns quietly when the VRX5120 library is to find its own FTCSPI; otherwise the chosen file is
// loaded or a ToolError says why it will not do.
void load_ftcspi_choice(const FtcspiChoice& choice) {
  if (choice.from == FtcspiChoice::From::kLibrary) return;
  const std::string named = printable_name(choice.path.string()) +
                            " (the FTCSPI library from " +
                            source_text(choice.from) + ")";
  // The error is thrown again with its status kept and the source added, so that a bad path from a
  // forgotten environment variable can be told from a mistyped option.
  try {
    DynamicLibrary::load_for_process(choice.path);
  } catch (const ToolError& e) {
    throw ToolError(e.status(), e.message() + " (the FTCSPI library from " +
                                    source_text(choice.from) + ")");
  }
#ifdef _WIN32
  // VRX5120.dll imports FTCSPI.dll by that name: the loader takes a module
  // of another name for none, and would find another FTCSPI.dll.
  if (!has_ftcspi_file_name(choice.path))
    throw ToolError(kExitNoLibrary,
                    named + " is not named " + shared_library_name(kModule) +
                        ", the only name VRX5120.dll takes its FTCSPI by");
#endif
  // Another library would leave the VRX5120 library's need to the FTCSPI
  // the loader finds, which is not the one chosen.
  const std::vector<std::string> missing =
      missing_ftcspi_functions(DynamicLibrary(choice.path));
  // Loading alone proves only that the file is a shared library; the exports show whether it can
  // serve as an FTCSPI.
  if (missing.empty()) return;
  std::string list;
  for (const std::string& name : missing)
    list.append(list.empty() ? "" : ", ").append(name);
  throw ToolError(kExitNoLibrary,
                  named + " is not an FTCSPI: it does not export " + list);
}

std::string ftcspi_choices_hint() {
  return "choose an FTCSPI library with --ftcspi PATH or " +
         std::string(kEnvironment) + "=PATH, or the simulated chip with --sim";
}

std::string real_adapter_ftcspi_hint() {
#ifdef _WIN32
  return "for a real adapter put the vendor's FTCSPI.dll beside VRX5120.dll "
         "(or give --ftcspi PATH\\FTCSPI.dll)";
#else
  // Passed so that a failed lookup makes is_regular_file return false instead of throwing; a hint
  // should not end in an error of its own.
  std::error_code error;
  const std::string file = shared_library_name("FTCSPI");
  const std::filesystem::path program = program_directory();
  // A build tree has it in ftdi/ beside this program: named as the user
  // would type it from where they are.
  const std::filesystem::path built = program / "ftdi" / file;
  // A build tree needs the option spelled out, because there the library finds the simulated chip
  // by default. In an install, tested next, leaving out --sim is enough.
  if (std::filesystem::is_regular_file(built, error))
    return "for a real adapter give --ftcspi " +
           printable_name(shown_from_here(built).string()) +
           ", the FTCSPI on libftdi1 (an install's default)";
  // From /opt/v/bin this gives /opt/v/lib/vrx5120/ftdi; lexically_normal() takes the ".." out of
  // the path shown.
  const std::filesystem::path installed =
      (program / ".." / "lib" / "vrx5120" / "ftdi" / file).lexically_normal();
  if (std::filesystem::is_regular_file(installed, error))
    return "for a real adapter leave out --sim: this install's default is "
           "the FTCSPI on libftdi1, " +
           printable_name(installed.string());
  return "for a real adapter give --ftcspi with the FTCSPI on libftdi1 (an "
         "install's lib/vrx5120/ftdi/" +
         file + ", its default)";
#endif
}

std::string ftcspi_help_text(const std::filesystem::path& library) {
  std::string text =
      "FTCSPI library: --ftcspi PATH, else $VRX5120_FTCSPI, else the one the\n"
      "VRX5120 library finds itself: in a build tree the simulated chip "
      "beside\n"
#ifdef _WIN32
      "it, else the FTCSPI.dll beside VRX5120.dll or on PATH.\n"
#else
      "it; in an install the FTCSPI on libftdi1 when it was installed\n"
      "(LD_LIBRARY_PATH comes first).\n"
#endif
      "--sim uses the simulated chip of this build or install: its adapters\n"
      "and its state file, shared by every run of the tool (not Python's\n"
      "simulated=True, a private chip of one process). demo, --state, --reset\n"
      "and --sim-* imply --sim; --sim with --ftcspi is refused.\n";
  // The same test as in choose_ftcspi, so the help names the path that a run without options would
  // take.
  if (const auto path = environment_value(kEnvironment); path && !path->empty())
    return text + "Here: " + printable_name(*path) + " from " + kEnvironment +
           ".";
  return text + "Here by default: " + default_ftcspi_text(library) + ".";
}

// Describes what is used when neither option nor variable chooses, trying the simulated chip
// beside the library first and then, except on Windows, the install's FTCSPI.
std::string default_ftcspi_text(const std::filesystem::path& library) {
  const auto simulator = find_simulated_ftcspi();
  // The simulated chip beside the library is the one it finds itself.
  std::error_code error;
  // equivalent() compares the folders themselves, so two spellings or a symlink still match, and a
  // failed lookup counts as different. absolute() is needed because a bare file name has an empty
  // parent path.
  if (simulator &&
      std::filesystem::equivalent(
          simulator->parent_path(),
          std::filesystem::absolute(library, error).parent_path(), error))
    return "the simulated chip, " + printable_name(simulator->string());
#ifndef _WIN32
  // Where an install puts the FTCSPI on libftdi1, which its library's run
  // path finds.
  const std::filesystem::path ftdi =
      (program_directory() / ".." / "lib" / "vrx5120" / "ftdi" /
       shared_library_name("FTCSPI"))
          .lexically_normal();
  // A simulated chip found here lies in another folder than the library, so it is mentioned as
  // reachable with --sim, not as the default.
  if (std::filesystem::is_regular_file(ftdi, error))
    return "the FTCSPI on libftdi1, " + printable_name(ftdi.string()) +
           (simulator ? "; --sim finds the simulated chip at " +
                            printable_name(simulator->string())
                      : std::string());
#endif
  // With neither place matching, the text can only say what the default is not, and whether --sim
  // would find a chip.
  return "not the simulated chip (" +
         (simulator ? "--sim finds it at " + printable_name(simulator->string())
                    : std::string("no simulated chip installed")) +
         ")";
}

}  // namespace vrxtool
