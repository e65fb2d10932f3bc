/*
 * Carries the simulated chip's registers from one run to the next through a locked state file, and
 * writes the log of its calls. The constructor resets the chip, loads the saved registers and
 * opens the log. Registers saved under a plain handle are put back at once, while those of an
 * adapter wait until it is opened and its handle is known. At the end either the normal finish or
 * an interruption writes the log and then the state; a mutex and a flag shared by the two keep an
 * interruption from repeating work already begun.
 */
#include "simulator/sim_files.h"

#include <cerrno>
#include <iostream>

#include "inputs/numbers.h"
#include "output/printable.h"
#include "platform/system_error.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {

struct InjectedFailure {
  std::uint32_t nth;
  std::uint32_t status;
};

// Splits at the first colon: "3:4" makes the third transfer return status 4. Both numbers are
// checked against the 32-bit range before the casts, which would otherwise cut them short
// silently.
InjectedFailure parse_failure(const std::string& text) {
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    const auto nth = parse_number(text.substr(0, colon));
    const auto status = parse_number(text.substr(colon + 1));
    if (nth && status && *nth >= 1 && *nth <= UINT32_MAX && *status >= 1 &&
        *status <= UINT32_MAX)
      return {static_cast<std::uint32_t>(*nth),
              static_cast<std::uint32_t>(*status)};
  }
  throw bad_input("--sim-fail " + text +
                  ": expected N:STATUS, the Nth FTCSPI transfer (from 1) to "
                  "return STATUS (not 0)");
}

// Also when neither exists yet: a state file made later would be the log.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // This answers for files that exist, including two names linked to one file. When it fails, the
  // paths are compared in resolved form instead, and error is reused for that.
  if (std::filesystem::equivalent(a, b, error)) return true;
  // weakly_canonical leaves a relative path none of whose parts exist alone.
  const auto full = [&error](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(p),
                                             error);
  };
  const auto full_a = full(a);
  if (error) return false;
  const auto full_b = full(b);
  return !error && full_a == full_b;
}

bool all_zero(const RegisterFile& file) {
  for (const std::uint8_t byte : file)
    if (byte != 0) return false;
  return true;
}

}  // namespace

// sim is kept by reference and must outlive this object, while the options are copied.
SimulatedChipFiles::SimulatedChipFiles(const SimControl& sim,
                                       const GlobalOptions& options,
                                       bool private_chip)
    : sim_(sim), options_(options) {
  // All failures are parsed before the chip is reset or a file is opened, so a mistyped one leaves
  // both as they were.
  std::vector<InjectedFailure> failures;
  for (const std::string& text : options.sim_fail)
    failures.push_back(parse_failure(text));

  sim_.reset();
  // The state first: the log is truncated when opened, and may not be it.
  if (!private_chip) open_state();
  open_call_log();
  // A handle is known already, so its registers go in now. An adapter's are keyed by location and
  // must wait for adapter_opened().
  for (const auto& [key, file] : states_)
    if (!key.adapter) sim_.set_registers(key.value, file);
  for (const InjectedFailure& failure : failures)
    sim_.fail_call(failure.nth, failure.status);
}

void SimulatedChipFiles::adapter_opened(std::uint32_t location,
                                        std::uint32_t handle) const {
  // A location with no saved registers gets zeros, as does every location after --reset or with a
  // private chip, since states_ is then empty.
  const auto saved = states_.find(adapter_key(location));
  sim_.set_registers(handle,
                     saved != states_.end() ? saved->second : RegisterFile{});
}

std::filesystem::path SimulatedChipFiles::state_path() const {
  return state_file_ ? state_file_->target() : std::filesystem::path{};
}

void SimulatedChipFiles::open_call_log() {
  // Without a log name the stream stays closed, which write_call_log() takes as the sign to write
  // nothing.
  if (options_.sim_log.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(options_.sim_log, error))
    throw bad_input("cannot write the call log " +
                    printable_name(options_.sim_log) + ": it is a folder");
  // A FIFO would block the run until something reads it.
  const auto status = std::filesystem::status(options_.sim_log, error);
  // A file that does not exist yet passes, as it will be created. Character devices are let
  // through so that the log can go to a terminal or the null device.
  if (!error && std::filesystem::exists(status) &&
      !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_character_file(status))
    throw bad_input("cannot write the call log " +
                    printable_name(options_.sim_log) +
                    ": it is not a regular file");
  // This must come before the open below, which would empty the state file. There is no state file
  // to compare with for a private chip.
  if (state_file_ && same_file(options_.sim_log, state_file_->target()))
    throw bad_input("--sim-log " + printable_name(options_.sim_log) +
                    " is the state file; the call log needs a file of its own");
  // A stream need not set errno when it fails to open. Clearing it first keeps an older error from
  // being reported as the reason.
  errno = 0;
  call_log_.open(options_.sim_log, std::ios::trunc);
  if (!call_log_)
    throw bad_input("cannot write the call log " +
                    printable_name(options_.sim_log) + ": " +
                    (errno != 0 ? errno_reason(errno) : "cannot open it"));
}

void SimulatedChipFiles::open_state() {
  const std::filesystem::path path =
      options_.state.empty() ? default_state_path_or_fail()
                             : std::filesystem::path(options_.state);
  state_file_ = std::make_unique<LockedFile>(path, [&] {
    if (!options_.quiet)
      std::cerr << "vrx5120: waiting for another run that holds "
                << printable_name(path.string()) << "\n";
  });
  // The text is kept even with --reset: save_state() compares against it, so old registers in the
  // file are seen as a difference and replaced although states_ starts empty.
  state_text_ = state_file_->read();
  // A broken file is still replaced by --reset.
  if (state_text_ && !options_.reset)
    states_ = parse_state(*state_text_, state_file_->target().string());
}

std::size_t SimulatedChipFiles::write_call_log() {
  const std::vector<vrxsim_call> calls = sim_.calls();
  // The count is returned whether or not there is a log.
  if (!call_log_.is_open()) return calls.size();
  for (const vrxsim_call& call : calls)
    call_log_ << describe_call(call) << "\n";
  // Buffered lines may fail only when they are pushed out, so the flush comes before the check.
  call_log_.flush();
  if (!call_log_)
    throw ToolError(kExitAfterSending, "cannot write the call log " +
                                           options_.sim_log + ": " +
                                           errno_reason(errno));
  call_log_.close();
  return calls.size();
}

// Writes only when the registers differ from what the file held.
bool SimulatedChipFiles::save_state(AdapterConnection& connection) {
  if (!state_file_) return false;
  // Work on a copy, so that states_ still matches the file if replacing it throws.
  ChipStates states = states_;
  // The registers the calls reached, read while the adapter is open.
  connection.while_reachable([&](std::uint32_t handle,
                                 std::optional<std::uint32_t> location) {
    const ChipKey key = location ? adapter_key(*location) : handle_key(handle);
    const RegisterFile registers = sim_.registers(handle);
    // An unknown chip with all registers at zero gets no entry, since a missing one is restored as
    // zeros anyway. A known one is updated even to zeros, or its old values would come back in the
    // next run.
    if (states.count(key) != 0 || !all_zero(registers)) states[key] = registers;
  });
  // With no file and nothing to keep, none is created.
  if (!state_text_ && states.empty()) return false;
  const std::string text = format_state(states);
  // The whole text is compared, so a file with comments or spacing of its own is rewritten in the
  // standard form even when its registers match.
  if (state_text_ && *state_text_ == text) return false;
  state_file_->replace(text);
  state_text_ = text;
  states_ = states;
  return true;
}

void SimulatedChipFiles::finish(AdapterConnection& connection) {
  std::lock_guard lock(finishing_);
  // Set before the writing starts, so an interruption that waited for the lock finds the work
  // taken and returns.
  finished_ = true;
  write_call_log();
  save_state(connection);
}

void SimulatedChipFiles::save_on_interruption(
    AdapterConnection& connection) noexcept {
  // Halting comes first, so that no further transfer changes the registers or the count while they
  // are being saved.
  sim_.halt();
  std::lock_guard lock(finishing_);
  if (finished_) return;
  finished_ = true;
  std::size_t transfers = sim_.calls().size();
  // The log and the state have separate handlers: a log that cannot be written must not cost the
  // registers.
  try {
    write_call_log();
  } catch (const std::exception& e) {
    std::cerr << "vrx5120: " << e.what() << "\n";
  }
  if (!state_file_) return;
  try {
    save_state(connection);
    std::cerr << "vrx5120: " << transfers
              << (transfers == 1 ? " transfer" : " transfers")
              << " of this run had gone out; the state file "
              << printable_name(state_path().string())
              << " holds what they wrote\n";
  } catch (const std::exception& e) {
    std::cerr << "vrx5120: " << e.what() << "\n";
  }
}

}  // namespace vrxtool
