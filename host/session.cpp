/*
 * Carries one command's dealings with the chip. The constructor loads and binds the library,
 * settles which handle or adapter the calls use and, when simulator controls are found, reads the
 * saved registers, opens the call log and arms the failures. The first device_handle() opens the
 * adapter and hands the simulator that adapter's registers. finish() writes the log, saves the
 * state and closes the adapter, in that order, and save_on_interruption() covers the same ground
 * for a run that is cut short. Both share finishing_ and finished_, so an interruption saves
 * nothing once finish() has begun; adapter_mutex_ keeps opening, reading registers and closing
 * apart.
 */
#include "session.h"

#include <cerrno>
#include <chrono>
#include <iostream>
#include <thread>

#include "ftcspi_status_text.h"
#include "numbers.h"
#include "spi_clock.h"
#include "system_error.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

struct InjectedFailure {
  std::uint32_t nth;
  std::uint32_t status;
};

// Splits at the first colon, so "3:4" means that transfer 3 returns status 4. Text without a
// colon, or with a part that is no number, falls through to the error.
InjectedFailure parse_failure(const std::string& text) {
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    const auto nth = parse_number(text.substr(0, colon));
    const auto status = parse_number(text.substr(colon + 1));
    // The range is checked before the casts to 32 bits, so a number above 4294967295 is refused
    // instead of wrapping round to another one.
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
  // This compares the files themselves, so two names joined by a hard or symbolic link match. When
  // it gives no match or fails, as it does with neither file there, the full names are compared
  // below.
  if (std::filesystem::equivalent(a, b, error)) return true;
  // weakly_canonical leaves a relative path none of whose parts exist alone.
  const auto full = [&error](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(p),
                                             error);
  };
  const auto full_a = full(a);
  // A path that cannot be resolved counts as a different file.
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

std::filesystem::path default_library_path() {
  const std::string file = shared_library_name("VRX5120");
  const std::filesystem::path beside = program_directory() / file;
  std::error_code error;
  // An error while looking counts as not found, and the bare name then leaves the search to the
  // system's loader.
  return std::filesystem::exists(beside, error) ? beside
                                                : std::filesystem::path(file);
}

ChipSession::ChipSession(const GlobalOptions& options, bool private_chip)
    : options_(options), private_chip_(private_chip) {
  library_ = std::make_unique<DynamicLibrary>(
      options.library.empty() ? default_library_path()
                              : std::filesystem::path(options.library));
  api_ = bind_library_api(*library_);
  sim_ = SimControl::bind(*library_);
  prepare_device();

  // Without simulator controls there is no state or log to keep. Options that need them are
  // refused rather than ignored, and the cleanup action has only the adapter to close.
  if (!sim_) {
    if (options.reset || !options.state.empty() || !options.sim_log.empty() ||
        !options.sim_fail.empty())
      throw bad_input(
          "--reset, --state and --sim-* need the simulated chip, and the "
          "FTCSPI library loaded with " +
          library_path() + " is not the simulated one");
    on_interruption_ =
        std::make_unique<CleanupAction>([this] { save_on_interruption(); });
    return;
  }
  // All of them are parsed before the state is locked and the log emptied, so a malformed one
  // leaves both files as they were.
  std::vector<InjectedFailure> failures;
  for (const std::string& text : options.sim_fail)
    failures.push_back(parse_failure(text));

  sim_->reset();
  // The state first: the log is truncated when opened, and may not be it.
  if (!private_chip_) open_state();
  open_call_log();
  // An adapter's registers are put back when it is opened.
  for (const auto& [key, file] : states_)
    if (!key.adapter) sim_->set_registers(key.value, file);
  for (const InjectedFailure& failure : failures)
    sim_->fail_call(failure.nth, failure.status);
  on_interruption_ =
      std::make_unique<CleanupAction>([this] { save_on_interruption(); });
}

void ChipSession::prepare_device() {
  // A given handle fixes chip_key_ at once and leaves ftcspi_ empty. Otherwise chip_key_ stays
  // unset until open_adapter() knows the adapter's location.
  if (options_.handle) {
    if (!options_.device.empty() || !options_.spi_clock.empty())
      throw bad_input(
          "--handle takes a handle that another program opened; --device and "
          "--spi-clock choose an adapter for this run to open: give one or "
          "the other");
    chip_key_ = handle_key(*options_.handle);
    // Statuses still get FTCSPI's own texts where it has them.
    std::string module;
    // Finding no device functions is accepted here, since no adapter has to be opened; they only
    // supply texts.
    if (const auto devices = bind_ftcspi_devices(*library_, &module))
      use_ftcspi_status_texts(devices->get_error_code_string);
    return;
  }
  if (!options_.device.empty())
    device_choice_ = parse_device_choice(options_.device);
  const std::uint32_t hz = options_.spi_clock.empty()
                               ? kDefaultSpiClockHz
                               : parse_clock_hz(options_.spi_clock);
  ftcspi_ = require_ftcspi_devices(*library_);
  spi_clock_ = choose_spi_clock(*ftcspi_, hz);
}

std::uint32_t ChipSession::device_handle() {
  if (options_.handle) return *options_.handle;
  std::unique_lock lock(adapter_mutex_);
  if (adapter_closed_) {
    // Interrupted: the adapter is closed and the process about to end.
    lock.unlock();
    // This never returns, so no caller gets the handle of a closed adapter. The mutex was released
    // first, so that sleeping here does not block others that need it.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  if (!adapter_) open_adapter();
  return adapter_->handle();
}

// Caller holds adapter_mutex_.
void ChipSession::open_adapter() {
  const ListedAdapter chosen =
      choose_adapter(list_adapters(*ftcspi_), device_choice_);
  adapter_ = std::make_unique<OpenAdapter>(*ftcspi_, chosen, spi_clock_);
  chip_key_ = adapter_key(chosen.location);
  // Saved registers are filed under the adapter's location, not its handle, so they are found
  // again whatever handle this run gets. An adapter without an entry starts from a
  // value-initialised RegisterFile.
  if (sim_) {
    const auto saved = states_.find(*chip_key_);
    sim_->set_registers(adapter_->handle(), saved != states_.end()
                                                ? saved->second
                                                : RegisterFile{});
  }
  if (!options_.quiet)
    std::cerr << "vrx5120: adapter " << device_text(chosen)
              << " open, SPI clock " << spi_clock_.hz << " Hz (divisor "
              << spi_clock_.divisor << ")\n";
}

// The flag is set even when no adapter was opened, so that a later device_handle() cannot open
// one; the result is then 0. The adapter_ object is kept, because callers still name it in their
// messages.
std::uint32_t ChipSession::close_adapter() noexcept {
  std::lock_guard lock(adapter_mutex_);
  adapter_closed_ = true;
  return adapter_ ? adapter_->close() : 0;
}

std::filesystem::path ChipSession::state_path() const {
  return state_file_ ? state_file_->target() : std::filesystem::path{};
}

void ChipSession::open_call_log() {
  if (options_.sim_log.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(options_.sim_log, error))
    throw bad_input("cannot write the call log " + options_.sim_log +
                    ": it is a folder");
  // The comparison uses target(), where symbolic links have been followed, because that is the
  // file which is read and replaced.
  if (state_file_ && same_file(options_.sim_log, state_file_->target()))
    throw bad_input("--sim-log " + options_.sim_log +
                    " is the state file; the call log needs a file of its own");
  // The stream reports only that opening failed. Clearing errno first keeps an older error from
  // being given as the reason.
  errno = 0;
  call_log_.open(options_.sim_log, std::ios::trunc);
  if (!call_log_)
    throw bad_input("cannot write the call log " + options_.sim_log + ": " +
                    (errno != 0 ? errno_reason(errno) : "cannot open it"));
}

void ChipSession::open_state() {
  const std::filesystem::path path =
      options_.state.empty() ? default_state_path_or_fail()
                             : std::filesystem::path(options_.state);
  // The lock is held from here until the session is destroyed, so no other run can change the file
  // between this read and the save.
  state_file_ = std::make_unique<LockedFile>(path, [&] {
    if (!options_.quiet)
      std::cerr << "vrx5120: waiting for another run that holds "
                << path.string() << "\n";
  });
  // The text is kept even with --reset, when states_ stays empty: save_state() compares against it
  // to decide whether the file must be rewritten.
  state_text_ = state_file_->read();
  // A broken file is still replaced by --reset.
  if (state_text_ && !options_.reset)
    states_ = parse_state(*state_text_, state_file_->target().string());
}

std::size_t ChipSession::write_call_log() {
  const std::vector<vrxsim_call> calls = sim_->calls();
  // The log is also closed after a successful write below, so a second call adds nothing.
  if (!call_log_.is_open()) return calls.size();
  for (const vrxsim_call& call : calls)
    call_log_ << describe_call(call) << "\n";
  // Flushing brings out errors in buffered output before the stream is tested.
  call_log_.flush();
  if (!call_log_)
    throw ToolError(kExitAfterSending, "cannot write the call log " +
                                           options_.sim_log + ": " +
                                           errno_reason(errno));
  call_log_.close();
  return calls.size();
}

// Writes only when the registers differ from what the file held.
bool ChipSession::save_state() {
  if (!state_file_) return false;
  // A copy is changed, so states_ still matches the file if replace() throws. Entries of other
  // chips are carried over as they are.
  ChipStates states = states_;
  {
    // The registers the calls reached, read while the adapter is open.
    std::lock_guard lock(adapter_mutex_);
    // An adapter's registers can be read only while it is open, those of a given handle at any
    // time. If no chip was reached, the loaded states stand.
    const bool readable =
        chip_key_ && (!chip_key_->adapter || (adapter_ && !adapter_closed_));
    if (readable) {
      const RegisterFile registers = sim_->registers(
          chip_key_->adapter ? adapter_->handle() : chip_key_->value);
      // A chip new to the file is added only if some register is not zero, while one already
      // listed is updated even to all zeros.
      if (states.count(*chip_key_) != 0 || !all_zero(registers))
        states[*chip_key_] = registers;
    }
  }
  // With no file before and nothing to record, none is created.
  if (!state_text_ && states.empty()) return false;
  const std::string text = format_state(states);
  if (state_text_ && *state_text_ == text) return false;
  state_file_->replace(text);
  state_text_ = text;
  states_ = states;
  return true;
}

void ChipSession::finish() {
  if (sim_) {
    // An interruption during these writes waits for this lock in save_sent_state(), then sees
    // finished_ and leaves the files alone.
    std::lock_guard lock(finishing_);
    finished_ = true;
    try {
      write_call_log();
      save_state();
    } catch (...) {
      // The adapter is closed on this path too, but its status is dropped: the file error is the
      // one passed on.
      close_adapter();
      throw;
    }
  }
  on_interruption_->dismiss();
  const std::uint32_t closed = close_adapter();
  // A status other than 0 comes only from an adapter that exists, so adapter_ can be dereferenced
  // here.
  if (closed != 0)
    throw ToolError(kExitCallFailed,
                    "closing adapter " + device_text(adapter_->adapter()) +
                        " failed: " + describe_ftcspi_status(closed));
}

// The chip is halted first: what is saved is then all that was sent. The
// adapter is closed last, once its registers are saved.
void ChipSession::save_on_interruption() noexcept {
  save_sent_state();
  bool was_open = false;
  {
    // This is noted before closing, so that an adapter finish() has already closed, or one never
    // opened, is not reported.
    std::lock_guard lock(adapter_mutex_);
    was_open = adapter_ && !adapter_closed_;
  }
  const std::uint32_t closed = close_adapter();
  if (!was_open || interruption_name().empty()) return;
  const std::string which = device_text(adapter_->adapter());
  if (closed == 0)
    std::cerr << "vrx5120: adapter " << which << " closed\n";
  else
    std::cerr << "vrx5120: closing adapter " << which
              << " failed: " << describe_ftcspi_status(closed) << "\n";
}

void ChipSession::save_sent_state() noexcept {
  if (!sim_) return;
  sim_->halt();
  std::lock_guard lock(finishing_);
  if (finished_) return;
  finished_ = true;
  // The count is taken here because write_call_log() may throw before it returns one.
  std::size_t transfers = sim_->calls().size();
  try {
    write_call_log();
  } catch (const std::exception& e) {
    // A log failure is only reported, so that the state is still saved below.
    std::cerr << "vrx5120: " << e.what() << "\n";
  }
  if (!state_file_) return;
  try {
    save_state();
    std::cerr << "vrx5120: " << transfers
              << (transfers == 1 ? " transfer" : " transfers")
              << " of this run had gone out; the state file "
              << state_path().string() << " holds what they wrote\n";
  } catch (const std::exception& e) {
    std::cerr << "vrx5120: " << e.what() << "\n";
  }
}

}  // namespace vrxtool
