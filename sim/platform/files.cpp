// What the simulated FTCSPI's file handling does the same on every system.
#include "sim/platform/files.h"

#include <cstdio>
#include <mutex>
#include <random>
#include <system_error>

#include "sim/platform/new_file_names.h"

namespace vrxsim {

namespace {
// Bounds the walk, so that links pointing at each other end in an error instead of an endless
// loop.
constexpr int kMaxLinks = 40;
}

bool follow_symlinks(const std::filesystem::path& path,
                     std::filesystem::path* target, std::string* error) {
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    std::error_code code;
    // A path that is missing or cannot be examined ends the walk as a success: a file yet to be
    // created, or the missing target of a link, is a valid result.
    if (!std::filesystem::is_symlink(current, code) || code) {
      *target = current;
      return true;
    }
    // Tested only when current is still a link, so a chain of exactly 40 links resolves and a 41st
    // fails.
    if (links == kMaxLinks) {
      *error = shown(path) + ": too many levels of symbolic links";
      return false;
    }
    const std::filesystem::path link =
        std::filesystem::read_symlink(current, code);
    if (code) {
      *error = "cannot follow the symbolic link " + shown(current) + ": " +
               code.message();
      return false;
    }
    // A relative link counts from the folder holding it, not from the working directory: /a/s
    // linking to ../b/t becomes /a/../b/t.
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control bytes.
    // As unsigned they are kept as they are, while a newline becomes \x0a.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string shown(const std::filesystem::path& path) {
  // In C++20 this is a string of char8_t, hence the cast to char below; the bytes themselves do
  // not change.
  const std::u8string text = path.u8string();
  return printable(std::string_view(reinterpret_cast<const char*>(text.data()),
                                    text.size()));
}

bool check_target(const std::filesystem::path& target, std::string* error) {
  std::error_code code;
  // Tested first to give a folder its own message. A missing target passes both tests.
  if (std::filesystem::is_directory(target, code)) {
    *error = shown(target) + " is a folder, not a state file";
    return false;
  }
  // Never a device or a pipe: it would be replaced by a file, or block.
  if (std::filesystem::exists(target, code) &&
      !std::filesystem::is_regular_file(target, code)) {
    *error = shown(target) + " is not a regular file";
    return false;
  }
  // A bare file name has no parent, and there is no folder to create for it.
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), code);
    if (code) {
      *error = "cannot create the folder " + shown(target.parent_path()) +
               ": " + code.message();
      return false;
    }
  }
  return true;
}

std::filesystem::path random_name_beside(const std::filesystem::path& target) {
  // The process id is mixed in so that processes differ even if random_device gives them the same
  // value.
  static std::mt19937_64 random(std::random_device{}() ^ process_id());
  static std::mutex random_mutex;
  char suffix[24];
  {
    // Drawing a number changes the generator, which all threads share.
    std::lock_guard lock(random_mutex);
    std::snprintf(
        suffix, sizeof suffix, ".%012llx",
        static_cast<unsigned long long>(random() & 0xffffffffffffULL));
  }
  std::filesystem::path name = target;
  // Appended to the name rather than joined as a path, so the new file lands in target's own
  // folder and a rename over target stays within one file system.
  name += suffix;
  return name;
}

}  // namespace vrxsim
