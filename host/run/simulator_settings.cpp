#include "run/simulator_settings.h"

#include <cctype>
#include <cwctype>

#include "base/hex_text.h"
#include "core/core_text.h"
#include "files/replace_file.h"
#include "platform/environment.h"
#include "platform/log_file.h"

namespace vrxtool {

namespace {

namespace fs = std::filesystem;

// Room taken for the call log's first lines (a line is at most 30 bytes):
// a full disk is found before the first transfer.
constexpr std::uint64_t kLogReserve = 64 * 1024;
// Room for the state file with one more adapter's line (108 bytes) and its
// header.
constexpr std::uint64_t kStateLineReserve = 128;
// VRXSIM_STATE's value for a chip in memory of one process.
constexpr const char* kPrivateState = "private";

// One --sim-fail value, checked: "N:STATUS", both from 1.
std::string checked_failure(const std::string& text) {
  // Both numbers are written out afresh, so the list handed on has one plain form whatever
  // spelling was typed. A missing colon, a bad number and one out of range all end in the same
  // error below.
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    const auto nth = parse_number(text.substr(0, colon));
    const auto status = parse_number(text.substr(colon + 1));
    if (nth && status && *nth >= 1 && *nth <= UINT32_MAX && *status >= 1 &&
        *status <= UINT32_MAX)
      return std::to_string(*nth) + ":" + std::to_string(*status);
  }
  throw bad_input("--sim-fail " + printable_name(text) +
                  ": expected N:STATUS, the Nth FTCSPI transfer (from 1) to "
                  "return STATUS (not 0)");
}

// A relative folder in these variables is to be ignored.
std::optional<fs::path> absolute_folder(const char* name) {
  const auto value = environment_value(name);
  // An empty variable counts as unset, so the caller moves on to its next choice.
  if (!value || value->empty()) return std::nullopt;
  fs::path folder(*value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

// Also when neither exists yet: one made later would be the other. On
// Windows equivalent() opens both files, which keeps another run's
// simulated FTCSPI from renaming its new state file over one of them: the
// paths alone are compared there, without regard to case.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
#ifndef _WIN32
  // Finds one file under two names, such as a hard link, which comparing paths cannot. It fails
  // when the files do not exist; that error is ignored, and the paths decide.
  if (fs::equivalent(a, b, error)) return true;
#endif
  // weakly_canonical leaves a relative path none of whose parts exist alone.
  const auto full = [&error](const fs::path& p) {
    // Resolves links in the part of the path that exists and tidies the rest, so `logs/../x` and
    // `x` compare equal before x is made.
    return fs::weakly_canonical(fs::absolute(p), error);
  };
  const auto full_a = full(a);
  // Paths that cannot be resolved count as different files.
  if (error) return false;
  const auto full_b = full(b);
  if (error) return false;
#ifdef _WIN32
  const auto folded = [](const fs::path& p) {
    std::wstring text = p.wstring();
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  };
  return folded(full_a) == folded(full_b);
#else
  return full_a == full_b;
#endif
}

std::string shown(const fs::path& path) {
  return printable_name(path.string());
}

// The simulated FTCSPI's lock files beside the state file: "STATE.lock",
// held while the file is read or replaced, and "STATE.@0x00000101.lock",
// each adapter's while it is open, with its journal.
bool is_state_lock(const fs::path& path, const fs::path& state) {
  fs::path file, target;
  std::string ignored;
  if (!vrxfiles::follow_symlinks(path, &file, &ignored) ||
      !vrxfiles::follow_symlinks(state, &target, &ignored) ||
      !same_file(file.parent_path().empty() ? "." : file.parent_path(),
                 target.parent_path().empty() ? "." : target.parent_path()))
    return false;
  const auto name_of = [](const fs::path& p) {
    std::string name = p.filename().string();
#ifdef _WIN32
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
    return name;
  };
  const std::string name = name_of(file);
  const std::string stem = name_of(target);
  if (name == stem + ".lock") return true;
  // STATE.@0x, eight hexadecimal digits, .lock
  const std::size_t digits = stem.size() + 4;
  if (name.size() != digits + 8 + 5 ||
      name.compare(0, digits, stem + ".@0x") != 0 ||
      name.compare(digits + 8, 5, ".lock") != 0)
    return false;
  for (std::size_t i = digits; i < digits + 8; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void check_state_kind(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status))
    throw bad_input("the state file " + shown(path) + " is a folder");
  if ((fs::exists(status) && !fs::is_regular_file(status)) ||
      vrxfiles::is_device(path) || vrxfiles::named_descriptor(path))
    throw bad_input("the state file " + shown(path) + " is not a regular file");
}

// A FIFO would block the run until something reads it.
void check_log_kind(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status))
    throw bad_input("cannot write the call log " + shown(path) +
                    ": it is a folder");
  // Character devices are let through, so /dev/null works as a log. The state file has no such
  // exception, because saving replaces it with a new file, which a device does not allow.
  if (fs::exists(status) && !fs::is_regular_file(status) &&
      !fs::is_character_file(status))
    throw bad_input("cannot write the call log " + shown(path) +
                    ": it is not a regular file");
}

}  // namespace

std::string simulator_option(const GlobalOptions& options, bool private_chip) {
  if (options.sim) return "--sim";
  if (private_chip) return "demo";
  if (!options.state.empty()) return "--state";
  if (options.reset) return "--reset";
  if (!options.sim_log.empty()) return "--sim-log";
  if (!options.sim_fail.empty()) return "--sim-fail";
  return "";
}

bool wants_simulator(const GlobalOptions& options, bool private_chip) {
  return !simulator_option(options, private_chip).empty();
}

FtcspiRequest ftcspi_request(const GlobalOptions& options, bool private_chip) {
  return {options.ftcspi, simulator_option(options, private_chip)};
}

// With XDG_STATE_HOME unset and HOME=/home/u this gives /home/u/.local/state/vrx5120/sim-state.
// nullopt is no error yet; it becomes one only if the simulated chip is used.
std::optional<fs::path> default_state_path() {
  const fs::path tail = fs::path("vrx5120") / "sim-state";
#ifdef _WIN32
  if (const auto base = absolute_folder("LOCALAPPDATA")) return *base / tail;
#else
  if (const auto base = absolute_folder("XDG_STATE_HOME")) return *base / tail;
  if (const auto home = absolute_folder("HOME"))
    return *home / ".local" / "state" / tail;
#endif
  return std::nullopt;
}

// Returns the error for the caller to throw, so building it has no effect by itself.
ToolError no_state_place() {
#ifdef _WIN32
  return bad_input(
      "no place for the simulated chip's state: LOCALAPPDATA is not set to "
      "a full path; give one with --state FILE");
#else
  return bad_input(
      "no place for the simulated chip's state: neither XDG_STATE_HOME nor "
      "HOME is set to a full path; give one with --state FILE");
#endif
}

SimulatorSettings simulator_settings(const GlobalOptions& options,
                                     bool private_chip,
                                     const std::vector<RunFile>& files) {
  SimulatorSettings settings;
  settings.private_chip = private_chip;
  settings.reset = options.reset;
  settings.asked = options.reset || !options.state.empty() ||
                   !options.sim_log.empty() || !options.sim_fail.empty();
  for (const std::string& failure : options.sim_fail) {
    // Appended: GCC 12's -Wrestrict misfires on "literal" + string.
    if (!settings.fail.empty()) settings.fail.push_back(',');
    settings.fail.append(checked_failure(failure));
  }
  if (!options.sim_log.empty()) settings.log = fs::path(options.sim_log);
  if (!private_chip) {
    const auto from_environment = environment_value("VRXSIM_STATE");
    if (!options.state.empty()) {
      settings.state = fs::path(options.state);
      settings.state_from_options = true;
    } else if (from_environment && *from_environment == kPrivateState) {
      // A chip of this run alone, as the simulated FTCSPI reads it.
    } else if (from_environment && !from_environment->empty()) {
      settings.state = fs::path(*from_environment);
    } else {
      settings.state = default_state_path();
      settings.state_from_options = settings.state.has_value();
      settings.default_state = settings.state.has_value();
      settings.no_default_state = !settings.state;
    }
  }
  if (settings.state) check_state_kind(*settings.state);
  if (settings.log) {
    check_log_kind(*settings.log);
    // Appended to by the simulator, written at its own offset by the run:
    // each would overwrite the other's lines.
    if (const auto stream = standard_stream_file(*settings.log))
      throw bad_input("--sim-log " + shown(*settings.log) + " is the file " +
                      (*stream == 1 ? "standard output" : "standard error") +
                      " of this run writes to; the call log needs a file of "
                      "its own (a terminal also does)");
    if (settings.state && same_file(*settings.log, *settings.state))
      throw bad_input("--sim-log " + shown(*settings.log) +
                      " is the state file; the call log needs a file of "
                      "its own");
  }
  refuse_run_files(settings, files);
  return settings;
}

void refuse_run_files(const SimulatorSettings& settings,
                      const std::vector<RunFile>& files) {
  if (settings.state && settings.log &&
      is_state_lock(*settings.log, *settings.state))
    throw bad_input("--sim-log " + shown(*settings.log) +
                    " is a lock file of the state file " +
                    shown(*settings.state) +
                    "; the call log needs a file of its own");
  for (const RunFile& file : files) {
    if (settings.state && !file.path.empty() &&
        is_state_lock(file.path, *settings.state))
      throw bad_input(shown(file.path) + " is a lock file of the state file " +
                      shown(*settings.state) + ", the simulated FTCSPI's own");
    if (file.path.empty()) continue;
    if (settings.log && same_file(*settings.log, file.path))
      throw bad_input("--sim-log " + shown(*settings.log) + " is " + file.what +
                      "; the call log needs a file of its own");
    if (settings.state && same_file(*settings.state, file.path))
      throw bad_input("the state file " + shown(*settings.state) + " is " +
                      file.what + "; the state needs a file of its own");
  }
}

void set_simulator_environment(const SimulatorSettings& settings) {
  // A private chip: one fresh adapter, kept in no file.
  if (settings.private_chip) {
    set_environment("VRXSIM_STATE", kPrivateState);
    unset_environment("VRXSIM_ADAPTERS");
  } else if (settings.state && settings.state_from_options)
    set_environment("VRXSIM_STATE", settings.state->string());
  if (settings.log) set_environment("VRXSIM_LOG", settings.log->string());
  if (!settings.fail.empty()) set_environment("VRXSIM_FAIL", settings.fail);
  if (settings.reset) set_environment("VRXSIM_RESET", "1");
}

void withdraw_default_state(const SimulatorSettings& settings) {
  if (settings.default_state) set_environment("VRXSIM_STATE", kPrivateState);
}

void prepare_simulator_files(const SimulatorSettings& settings) {
  if (settings.state) {
    // The new file the simulator renames over it when it saves, made with
    // its room and removed again.
    std::error_code error;
    const fs::path folder = fs::absolute(*settings.state, error).parent_path();
    fs::create_directories(folder, error);
    std::uintmax_t size = fs::file_size(*settings.state, error);
    if (error) size = 0;
    vrxfiles::ReplaceOptions options;
    options.reserve = size + kStateLineReserve;
    options.refuse_held = false;  // the simulator replaces it under its lock
    vrxfiles::Replacement probe;
    std::string reason;
    if (!probe.prepare(*settings.state, options, &reason))
      throw bad_input("cannot write the state file " + shown(*settings.state) +
                      ": " + reason);
  }
  if (settings.log) {
    const std::string reason = empty_for_appending(*settings.log, kLogReserve);
    if (!reason.empty())
      throw bad_input("cannot write the call log " + shown(*settings.log) +
                      ": " + reason);
  }
}

}  // namespace vrxtool
