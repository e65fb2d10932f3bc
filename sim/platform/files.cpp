// What the simulated FTCSPI's file handling does the same on every system.
#include "sim/platform/files.h"

#include <cstdio>
#include <system_error>

#include "files/replace_file.h"

namespace vrxsim {

namespace {
// The state file is this user's alone when it is first made.
vrxfiles::ReplaceOptions state_options(std::uint64_t reserve) {
  vrxfiles::ReplaceOptions options;
  options.reserve = reserve;
  options.new_mode = 0600;
  return options;
}
}  // namespace

bool follow_symlinks(const std::filesystem::path& path,
                     std::filesystem::path* target, std::string* error) {
  // The helper leaves a bare reason in *error; the path is put before it, so the caller gets
  // "path: reason".
  if (vrxfiles::follow_symlinks(path, target, error)) return true;
  *error = shown(path) + ": " + *error;
  return false;
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and count as below 0x20.
    // Unsigned, it passes unchanged, while a newline becomes the four characters \x0a.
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
  const std::u8string text = path.u8string();
  return printable(std::string_view(reinterpret_cast<const char*>(text.data()),
                                    text.size()));
}

bool check_target(const std::filesystem::path& target, std::string* error) {
  std::error_code code;
  // With an error code these queries don't throw, and a missing target answers false to both, so
  // it is accepted.
  if (std::filesystem::is_directory(target, code)) {
    *error = shown(target) + " is a folder, not a state file";
    return false;
  }
  // Never a device or a pipe: it would be replaced by a file, or block.
  if ((std::filesystem::exists(target, code) &&
       !std::filesystem::is_regular_file(target, code)) ||
      vrxfiles::named_descriptor(target)) {
    *error = shown(target) + " is not a regular file";
    return false;
  }
  // A bare name such as "state" has no folder to create. For a folder that is already there
  // create_directories returns false without an error, so code is tested and not the result.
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

bool can_create_beside(const std::filesystem::path& target,
                       std::uint64_t reserve, std::string* error) {
  // Only prepared: nothing here puts the new file in target's place, and the object ends with this
  // call.
  vrxfiles::Replacement replacement;
  if (replacement.prepare(target, state_options(reserve), error)) return true;
  *error = shown(target) + " cannot be saved: " + *error;
  return false;
}

bool replace_file(const std::filesystem::path& target, const std::string& text,
                  std::string* error) {
  // The reserve is the exact size of the text about to be written.
  if (vrxfiles::replace_file(target, text, state_options(text.size()), error))
    return true;
  *error = shown(target) + ": " + *error;
  return false;
}

}  // namespace vrxsim
