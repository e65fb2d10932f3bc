#include "sim/state/persistence.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>

#include "sim/state/journal.h"
#include "spi/ftcspi_status.h"

namespace vrxsim {

namespace {

using vrx::spi::kFtcDeviceInUse;
using vrx::spi::kFtcDeviceNotOpened;
using vrx::spi::kFtcIoError;

constexpr unsigned kPollMs = 20;

std::string location_text(std::uint32_t location) {
  char text[16];
  std::snprintf(text, sizeof text, "@0x%08x", static_cast<unsigned>(location));
  return text;
}

std::string seconds(unsigned ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", ms / 1000.0);
  return text;
}

// The state file with symlinks followed; false with why.
bool state_target(const State& s, std::filesystem::path* target,
                  std::string* error) {
  // Lock files and temporary files are named after the resolved path, so processes that reach one
  // state file through different links meet at the same locks, and the rename replaces the file
  // and not the link.
  return follow_symlinks(*s.settings.state, target, error) &&
         check_target(*target, error);
}

std::filesystem::path adapter_lock_file(const std::filesystem::path& target,
                                        std::uint32_t location) {
  std::string suffix = ".";  // appended: GCC 12's -Wrestrict misfires on
  suffix.append(location_text(location)).append(".lock");  // "." + string
  std::filesystem::path file = target;
  file += suffix;
  return file;
}

// Who holds the lock file, as it says.
LockText holder_of(const std::filesystem::path& file, std::uint32_t location) {
  std::string error;
  return parse_lock_text(read_file(file, &error).value_or(""), location);
}

// Waits for the adapter's lock; 0, or a status with *text.
std::uint32_t take_lock(State& s, Adapter& adapter,
                        const std::filesystem::path& target,
                        std::string* text) {
  const std::filesystem::path file =
      adapter_lock_file(target, adapter.location);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(s.settings.wait_ms);
  const std::string which = "adapter " + location_text(adapter.location) +
                            " of the state file " + shown(target);
  bool said = false;
  for (;;) {
    std::string error;
    switch (adapter.lock->try_lock(file, &error)) {
      case AdapterLock::Result::kLocked:
        return 0;
      case AdapterLock::Result::kFailed:
        *text = "Device not opened: " + error;
        return kFtcDeviceNotOpened;
      case AdapterLock::Result::kBusy:
        break;
    }
    const LockText holder = holder_of(file, adapter.location);
    if (holder.holder_pid == process_id()) {
      // Never let go while this one waits.
      *text = "Device in use: " + which +
              " is held by this process: another load of the simulated "
              "FTCSPI opened it and has not closed it";
      return kFtcDeviceInUse;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *text = "Device in use: " + which + " is held by " + holder_text(holder);
      if (s.settings.wait_ms != 0)
        *text += " (waited " + seconds(s.settings.wait_ms) + " s, VRXSIM_WAIT)";
      return kFtcDeviceInUse;
    }
    if (!said) {
      std::fprintf(stderr,
                   "simulated FTCSPI: waiting for %s, which has %s open\n",
                   holder_text(holder).c_str(), which.c_str());
      said = true;
    }
    sleep_ms(kPollMs);
  }
}

// The state file read and parsed under its short lock (held by *lock);
// *exists false when there is none.
bool read_state(const std::filesystem::path& target, FileLock* lock,
                StateText* state, std::string* old_text, std::string* error,
                bool* exists = nullptr) {
  if (!lock->lock(target, error)) return false;
  const auto text = read_file(target, error);
  if (!error->empty()) return false;
  if (exists != nullptr) *exists = text.has_value();
  *old_text = text.value_or("");
  return state->parse(*old_text, shown(target), error);
}

// The lock file's text while this process holds the adapter, with the
// registers when they differ from the line the open found.
std::string own_lock_text(const Adapter& adapter,
                          const std::optional<RegisterFile>& registers) {
  LockText lock;
  lock.holder_pid = process_id();
  lock.holder_program = program_name();
  lock.written_against = adapter.journal_base;
  lock.registers = registers;
  return lock_text(adapter.location, lock);
}

// The hash of the adapter's line in the state file as it is now, read
// without its lock (it is only ever replaced whole); "" when it is missing
// or unreadable.
std::string current_line_hash(const Adapter& adapter) {
  std::string error;
  const auto text = read_file(adapter.target, &error);
  StateText state;
  if (!text || !state.parse(*text, shown(adapter.target), &error)) return "";
  return line_hash(adapter.location, state.registers(adapter.location), true);
}

// The adapter's registers in its journal (its lock file); false with why.
bool keep_in_journal(Adapter& adapter, std::string* error) {
  return adapter.lock->set_journal(own_lock_text(adapter, adapter.registers),
                                   error);
}

// On Windows nothing is saved when the process ends (see control_api.cpp).
#ifdef _WIN32
constexpr const char* kAlsoAtTheEnd = "";
#else
constexpr const char* kAlsoAtTheEnd = " and when the process ends";
#endif

// After a failed save: where the registers are until one succeeds.
std::string where_unsaved(State& s, Adapter& adapter,
                          const std::filesystem::path& target) {
  const std::string lock_file =
      target.empty() ? std::string("its lock file")
                     : "its lock file " +
                           shown(adapter_lock_file(target, adapter.location));
  std::string error;
  bool kept = false;
  {
    std::lock_guard lock(s.mutex);  // against a transfer writing the journal
    kept = adapter.lock->locked() && keep_in_journal(adapter, &error);
  }
  if (kept)
    return "meanwhile they are kept in " + lock_file +
           ", which the next open of the adapter takes in";
  return "they could not be kept in " + lock_file + " either" +
         (error.empty() ? std::string() : " (" + error + ")") +
         ": if no save succeeds they are lost when this process ends";
}

}  // namespace

void report(const std::string& text) {
  // Trivially destroyed: also said from the save at exit, after the
  // destructors of statics made later.
  static std::mutex mutex;
  // Only the latest text is remembered, by its hash: A, A, B, A prints A, B, A.
  static std::size_t last = 0;
  const std::size_t hash = std::hash<std::string>{}(text);
  std::lock_guard lock(mutex);
  if (hash == last) return;
  last = hash;
  std::fprintf(stderr, "simulated FTCSPI: %s\n", text.c_str());
}

std::uint32_t load_adapter(State& s, Adapter& adapter, RegisterFile* registers,
                           std::string* text) {
  std::filesystem::path target;
  std::string error;
  if (!state_target(s, &target, &error)) {
    *text = "Device not opened: state file " + error;
    return kFtcDeviceNotOpened;
  }
  const bool held_before = adapter.lock->locked();
  if (const std::uint32_t status = take_lock(s, adapter, target, text))
    return status;
  const auto refuse = [&](const std::string& why) {
    if (!held_before) adapter.lock->unlock();
    *text = "Device not opened: state file " + why;
    return kFtcDeviceNotOpened;
  };
  FileLock file_lock;
  StateText state;
  std::string old_text;
  bool exists = false;
  if (!read_state(target, &file_lock, &state, &old_text, &error, &exists))
    return refuse(error);
  // Room for the file with this adapter's line added (a line is 108 bytes,
  // the header 20): a full disk refuses the open, not the close.
  if (!can_create_beside(target, old_text.size() + 128, &error))
    return refuse(error);

  const bool reset = s.settings.reset && !adapter.opened;
  const std::optional<RegisterFile> line = state.registers(adapter.location);
  const RegisterFile saved = line.value_or(RegisterFile{});
  const std::string base = line_hash(adapter.location, line, exists);
  const LockText left =
      parse_lock_text(adapter.lock->journal(), adapter.location);
  if (adapter.unsaved && !reset) {
    // Held since a save failed: this process has the newest registers.
    std::lock_guard lock(s.mutex);
    *registers = adapter.registers;
  } else if (reset) {
    *registers = RegisterFile{};
  } else if (left.registers && !held_before && left.written_against == base) {
    // The last holder ended without saving.
    *registers = *left.registers;
  } else {
    *registers = saved;
    if (left.registers && !held_before && *left.registers != saved)
      report("the journal of adapter " + location_text(adapter.location) +
             " in " + shown(adapter.lock->file()) + " (left by " +
             holder_text(left) +
             ") was written against another state file than " + shown(target) +
             " holds now: discarded; the registers come from the state file");
  }
  adapter.target = target;
  adapter.journal_base = base;
  if (!adapter.lock->set_journal(
          own_lock_text(adapter, *registers != saved ? std::optional(*registers)
                                                     : std::nullopt),
          &error))
    report("cannot write the lock file of adapter " +
           location_text(adapter.location) + ": " + error);
  return 0;
}

std::uint32_t check_adapter_lock(Adapter& adapter, std::string* text) {
  if (adapter.lost) {
    *text = adapter.lost_text;
    return kFtcDeviceInUse;
  }
  if (!adapter.lock->locked() || adapter.lock->still_at_its_path()) return 0;
  const std::filesystem::path file = adapter.lock->file();
  auto fresh = std::make_shared<AdapterLock>();
  std::string error, why;
  switch (fresh->try_lock(file, &error)) {
    case AdapterLock::Result::kLocked: {
      const LockText found =
          parse_lock_text(fresh->journal(), adapter.location);
      // A state file removed as well has not been saved since.
      const std::string now = current_line_hash(adapter);
      if (found.holder_pid == 0 && !found.registers &&
          (now.empty() || now == adapter.journal_base)) {
        if (!fresh->set_journal(own_lock_text(adapter, adapter.registers),
                                &error)) {
          why = "its lock file could not be written anew: " + error;
          break;
        }
        adapter.lock = std::move(fresh);
        report("the lock file " + shown(file) + " of adapter " +
               location_text(adapter.location) +
               " was removed while this process held the adapter; it is "
               "made anew");
        return 0;
      }
      why = found.holder_pid != 0
                ? holder_text(found) + " has taken it since"
                : "another process has taken it and saved it since";
      break;
    }
    case AdapterLock::Result::kBusy:
      why = holder_text(holder_of(file, adapter.location)) + " holds it now";
      break;
    case AdapterLock::Result::kFailed:
      why = "its lock file cannot be made anew: " + error;
      break;
  }
  adapter.lock = std::make_shared<AdapterLock>();  // lets the old file go
  adapter.lost = true;
  adapter.unsaved = false;
  adapter.lost_text = "Device in use: the lock file " + shown(file) +
                      " of adapter " + location_text(adapter.location) +
                      " was removed while this process held the adapter, "
                      "and " +
                      why +
                      ": what this process sent to it since its open is not "
                      "kept";
  report(adapter.lost_text.substr(std::string("Device in use: ").size()));
  *text = adapter.lost_text;
  return kFtcDeviceInUse;
}

namespace {

// save_adapter, with *failure set to why the save failed and where the
// registers are meanwhile.
std::uint32_t save_or_keep(State& s, Adapter& adapter,
                           const RegisterFile& registers, std::string* text,
                           std::string* failure) {
  {
    std::lock_guard lock(s.mutex);
    std::string why;
    if (check_adapter_lock(adapter, &why) != 0) {
      // Another process has the adapter: nothing of this one is saved over
      // its registers.
      adapter.lost = false;
      *failure = why.substr(std::string("Device in use: ").size());
      *text = "I/O error: the registers of adapter " +
              location_text(adapter.location) +
              " were not saved to the state file: " + *failure;
      return kFtcIoError;
    }
  }
  std::filesystem::path target;
  std::string error;
  bool saved = state_target(s, &target, &error);
  if (saved) {
    FileLock file_lock;
    StateText state;
    std::string old_text;
    saved = read_state(target, &file_lock, &state, &old_text, &error);
    if (saved) {
      const std::string new_text = state.with(adapter.location, registers);
      if (new_text.size() > kMaxStateBytes) {
        error = shown(target) + " would be larger than 16 MiB";
        saved = false;
      } else if (new_text != old_text) {
        saved = replace_file(target, new_text, &error);
      }
    }
  }
  if (!saved) {
    // Said once: a retry (the next close, the process's end) fails anew
    // with another temporary file's name, and says so on its own.
    const bool first_failure = !adapter.unsaved;
    adapter.unsaved = true;
    *failure = error + "; " + where_unsaved(s, adapter, target);
    *text = "I/O error: the registers of adapter " +
            location_text(adapter.location) +
            " were not saved to the state file: " + error +
            "; this process keeps the adapter and tries again at its next "
            "close" +
            kAlsoAtTheEnd + "; " + where_unsaved(s, adapter, target);
    if (first_failure) report(text->substr(std::string("I/O error: ").size()));
    return kFtcIoError;
  }
  adapter.unsaved = false;
  std::lock_guard lock(s.mutex);  // against a transfer writing the journal
  adapter.lock->set_journal("", &error);
  adapter.lock->unlock();
  return 0;
}

}  // namespace

std::uint32_t save_adapter(State& s, Adapter& adapter,
                           const RegisterFile& registers, std::string* text) {
  std::string failure;
  return save_or_keep(s, adapter, registers, text, &failure);
}

void registers_changed(State& s, Adapter& adapter) {
  if (!adapter.lock->locked()) return;
  std::string error;
  if (keep_in_journal(adapter, &error) || s.journal_failed) return;
  s.journal_failed = true;
  report("cannot write the lock file of adapter " +
         location_text(adapter.location) + " (" + error +
         "): its registers are saved at its close, but not kept if this "
         "process ends before");
}

void save_all(State& s) {
  for (Adapter& adapter : s.adapters) {
    if (!adapter.lock->locked()) continue;
    RegisterFile registers;
    {
      std::lock_guard lock(s.mutex);
      registers = adapter.registers;
    }
    std::string text;
    std::string failure;
    const bool retry = adapter.unsaved;
    const bool saved =
        save_or_keep(s, adapter, registers, &text, &failure) == 0;
    // The retry of a failed save says how it went: the last word on the
    // registers is this one.
    if (retry && saved)
      report("the registers of adapter " + location_text(adapter.location) +
             " are now saved to the state file");
    else if (retry)
      report("saving the registers of adapter " +
             location_text(adapter.location) + " failed again: " + failure);
  }
}

}  // namespace vrxsim
