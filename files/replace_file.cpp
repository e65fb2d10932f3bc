// What the replacement of a file does the same on every system.
#include "files/replace_file.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <random>
#include <system_error>

#include "files/replace_file_system.h"

namespace vrxfiles {

namespace {

// Bounds the loop in follow_symlinks: up to 40 links are followed and a 41st is refused, so links
// that point at each other end in an error instead of looping forever.
constexpr int kMaxLinks = 40;
// Names tried before a new file beside a target is given up.
constexpr int kNameTries = 100;

// target with a random suffix (".%012llx"), another at each call and unlike
// those of other processes.
std::filesystem::path random_name_beside(const std::filesystem::path& target) {
  // Seeded once per process. The process id is mixed in so that two processes still differ if
  // random_device hands both the same value.
  static std::mt19937_64 random(std::random_device{}() ^
                                system_part::process_id());
  static std::mutex random_mutex;
  // Holds the dot, 12 hex digits and the NUL, 14 bytes in all; the 48-bit mask below keeps the
  // number within 12 digits.
  char suffix[24];
  {
    // The generator is shared by all threads and changes state at each draw.
    std::lock_guard lock(random_mutex);
    std::snprintf(
        suffix, sizeof suffix, ".%012llx",
        static_cast<unsigned long long>(random() & 0xffffffffffffULL));
  }
  // Appending with += adds no separator, so the name stays in the target's folder: "d/a.txt"
  // becomes, say, "d/a.txt.00000000002a".
  std::filesystem::path name = target;
  name += suffix;
  return name;
}

// Refuses what is not a regular file or nothing.
bool check_kind(const std::filesystem::path& target, std::string* error) {
  std::error_code code;
  // Does not follow links, so a symbolic link found here counts as existing but not regular and is
  // refused. A missing target passes.
  const std::filesystem::file_status status =
      std::filesystem::symlink_status(target, code);
  if (code && code != std::errc::no_such_file_or_directory) {
    *error = code.message();
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    *error = "it is a folder";
    return false;
  }
  if ((std::filesystem::exists(status) &&
       !std::filesystem::is_regular_file(status)) ||
      system_part::names_device(target)) {
    *error = "it is not a regular file (a device, FIFO or socket)";
    return false;
  }
  return true;
}

}  // namespace

// Follows links, unlike check_kind. A path that is missing or whose status cannot be read counts
// as no device unless names_device recognises it.
bool is_device(const std::filesystem::path& path) {
  if (system_part::names_device(path)) return true;
  std::error_code code;
  const std::filesystem::file_status status =
      std::filesystem::status(path, code);
  return std::filesystem::exists(status) &&
         !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

std::optional<int> named_descriptor(const std::filesystem::path& path) {
#ifdef _WIN32
  (void)path;
  return std::nullopt;
#else
  // Normalised as text only, so "/dev//fd/./3" is recognised too.
  const std::string text = path.lexically_normal().string();
  if (text == "/dev/stdout") return 1;
  if (text == "/dev/stderr") return 2;
  if (text == "/dev/stdin") return 0;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (text.size() <= folder.size() || text.compare(0, folder.size(), folder))
      continue;
    const char* first = text.data() + folder.size();
    const char* last = text.data() + text.size();
    int descriptor = -1;
    // The whole rest must be a number that fits an int: "/dev/fd/3" gives 3, while "3x", "-1" or
    // an overflowing number gives no descriptor.
    const auto [end, result] = std::from_chars(first, last, descriptor);
    if (result == std::errc() && end == last && descriptor >= 0)
      return descriptor;
  }
  return std::nullopt;
#endif
}

// Sets *target only on success. A dangling link yields the missing path it names, and a failing
// is_symlink ends the walk without an error, leaving the path to the caller's checks.
bool follow_symlinks(const std::filesystem::path& path,
                     std::filesystem::path* target, std::string* error) {
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    std::error_code code;
    // A descriptor's path is not followed: its link names whatever the
    // descriptor is open on, which is written in place.
    if (named_descriptor(current) ||
        !std::filesystem::is_symlink(current, code) || code) {
      *target = current;
      return true;
    }
    if (links == kMaxLinks) {
      *error = "too many levels of symbolic links";
      return false;
    }
    const std::filesystem::path link =
        std::filesystem::read_symlink(current, code);
    if (code) {
      *error = "cannot follow the symbolic link: " + code.message();
      return false;
    }
    // A relative link counts from the folder that holds it: "/a/b" linking to "c/d" leads to
    // "/a/c/d".
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
}

Replacement::~Replacement() { abandon(); }

// Can be called repeatedly, as -1 marks both members as unset. A descriptor is only forgotten, not
// closed, since it was not opened here.
void Replacement::abandon() {
  if (handle_ != -1) system_part::remove_new(handle_, temporary_);
  handle_ = -1;
  descriptor_ = -1;
}

// On success exactly one of handle_ and descriptor_ is set, which tells commit how to write; on
// failure neither is. An earlier preparation is dropped first.
bool Replacement::prepare(const std::filesystem::path& path,
                          const ReplaceOptions& options, std::string* error) {
  abandon();
  if (!follow_symlinks(path, &target_, error)) return false;
  if (const std::optional<int> descriptor = named_descriptor(target_)) {
    if (!options.descriptors) {
      *error = "it names an open descriptor, not a file of its own";
      return false;
    }
    if (!system_part::descriptor_writable(*descriptor, error)) return false;
    descriptor_ = *descriptor;
    return true;
  }
  if (!check_kind(target_, error) || !system_part::writable(target_, error) ||
      (options.refuse_held && !system_part::replaceable(target_, error)))
    return false;
  // Only a name already taken is worth another try; any other failure ends the loop at once.
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    temporary_ = random_name_beside(target_);
    bool exists = false;
    handle_ = system_part::create_exclusive(temporary_, options.new_mode,
                                            &exists, error);
    if (handle_ != -1 || !exists) break;
  }
  if (handle_ == -1) {
    if (error->empty()) *error = "no free name for a new file beside it";
    *error = "no new file can be made beside it: " + *error;
    return false;
  }
  // Asked for before any content is written, so a lack of room shows up in prepare while the
  // target is still untouched.
  if (options.reserve != 0 &&
      !system_part::reserve(handle_, options.reserve, error)) {
    *error = "no room for it: " + *error;
    abandon();
    return false;
  }
  return true;
}

// Works once per successful prepare: the member is cleared before writing, so a second call fails
// whatever the first returned.
bool Replacement::commit(std::string_view content, std::string* error) {
  if (descriptor_ != -1) {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return system_part::write_descriptor(descriptor, content, error);
  }
  if (handle_ == -1) {
    *error = "no new file was made for it";
    return false;
  }
  // From here the new file is put_in_place's to deal with, even on failure; with handle_ cleared,
  // the destructor will not remove it.
  const std::intptr_t handle = handle_;
  handle_ = -1;
  return system_part::put_in_place(handle, temporary_, target_, content, error);
}

bool replace_file(const std::filesystem::path& path, std::string_view content,
                  const ReplaceOptions& options, std::string* error) {
  Replacement replacement;
  return replacement.prepare(path, options, error) &&
         replacement.commit(content, error);
}

}  // namespace vrxfiles
