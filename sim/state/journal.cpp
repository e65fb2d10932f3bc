/*
 * Turns a LockText into the text of a lock file and back, and makes the hash that ties kept
 * registers to one line of the state file. Writer and reader share the prefixes below, so the two
 * directions change together. The reader reports no errors: a line it cannot use leaves its field
 * at the default, and holder_text words a pid of 0 accordingly.
 */
#include "sim/state/journal.h"

#include <cstdio>

#include "sim/platform/files.h"
#include "sim/state/numbers.h"

namespace vrxsim {

namespace {

constexpr std::string_view kHeldBy = "held by ";
constexpr std::string_view kWrittenAgainst = "written against ";
constexpr std::size_t kMostProgramName = 80;

// FNV-1a, 64 bits: the same on every system and build.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    // char may be signed: without the cast a byte from 0x80 up would be sign-extended and the hash
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string line_hash(std::uint32_t location,
                      const std::optional<RegisterFile>& line,
                      bool file_exists) {
  // The two words keep "no file" and "no line in the file" apart, so a file that appears or
  // vanishes changes the hash too.
  const std::string hashed = !file_exists ? std::string("missing")
                             : line       ? adapter_line(location, *line)
                                          : std::string("none");
  char text[24];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(fnv1a(hashed)));
  return text;
}

std::string lock_text(std::uint32_t location, const LockText& lock) {
  std::string program = printable(lock.holder_program);
  // Cut after printable, so the limit of 80 bytes holds for the text as written.
  if (program.size() > kMostProgramName) program.resize(kMostProgramName);
  std::string text = std::string(kHeldBy) + std::to_string(lock.holder_pid) +
                     " " + program + "\n" + std::string(kWrittenAgainst) +
                     lock.written_against + "\n";
  if (lock.registers) text += adapter_line(location, *lock.registers) + "\n";
  return text;
}

LockText parse_lock_text(std::string_view text, std::uint32_t location) {
  LockText lock;
  // Lines may come in any order, and a last line without its newline is still read. When a kind of
  // line is repeated, the later usable one wins.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{}
                                         : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kHeldBy.size()) == kHeldBy) {
      line.remove_prefix(kHeldBy.size());
      // Only the first space separates, so a program name may itself hold spaces; with no space
      // the whole rest is the pid.
      const std::size_t space = line.find(' ');
      std::string why;
      const auto pid = parse_number(line.substr(0, space), UINT64_MAX, 0, &why);
      if (!pid) continue;
      lock.holder_pid = *pid;
      lock.holder_program = space == std::string_view::npos
                                ? std::string()
                                : std::string(line.substr(space + 1));
    } else if (line.substr(0, kWrittenAgainst.size()) == kWrittenAgainst) {
      lock.written_against = std::string(line.substr(kWrittenAgainst.size()));
    } else if (!line.empty() && line.front() == '@') {
      std::uint32_t at = 0;
      RegisterFile file{};
      std::string why;
      // A line for another location is passed over, so registers are never taken from a different
      // adapter.
      if (parse_adapter_line(line, &at, &file, &why) && at == location)
        lock.registers = file;
    }
  }
  return lock;
}

std::string holder_text(const LockText& lock) {
  if (lock.holder_pid == 0) return "another process";
  std::string text = "process " + std::to_string(lock.holder_pid);
  if (!lock.holder_program.empty()) text += " (" + lock.holder_program + ")";
  return text;
}

}  // namespace vrxsim
