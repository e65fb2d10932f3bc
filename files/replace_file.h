#pragma once
// One way to replace a file whole, for the tool's register tables and the
// simulated FTCSPI's state file: a new file made exclusively beside its
// target, written, flushed to the disk and renamed over it, then its folder
// flushed, so that a reader sees the old file or the new one, never a part,
// and a power cut after the rename keeps the new one. A symlink is followed
// to its target, which is the file replaced (the link stays); the new file
// takes the replaced one's mode (and owner, where the process may set it).
// Anything but a regular file or nothing at the path is refused, and so is
// a file this user may not write (made read-only). On Windows
// ReplaceFileW (MoveFileExW for a new file), with write-through.
// Failures return false with a reason that does not repeat the path.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vrxfiles {

struct ReplaceOptions {
  // Disk space taken for the new file when it is made (its final size is
  // what is written): a full disk is found before anything else is done.
  std::uint64_t reserve = 0;
  // "/dev/stdout", "/dev/stderr", "/dev/fd/N" (POSIX) name that open
  // descriptor, which is then written in place from where it stands; else
  // such a path is refused.
  bool descriptors = false;
  // The permissions of a file made where there was none (before the umask).
  unsigned new_mode = 0666;
  // Windows: prepare opens the target to refuse one that another program
  // holds open (a spreadsheet). Off for a file others replace under a lock
  // of their own, where that open would stand in their way.
  bool refuse_held = true;
};

// The replacement of one file, from the new file made beside it to its
// rename over the target.
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();  // removes a new file not renamed
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Follows path to its target, checks what is there and makes the new
  // file beside it with its space.
  bool prepare(const std::filesystem::path& path, const ReplaceOptions& options,
               std::string* error);
  // Writes content and puts it in the target's place (or writes it to the
  // descriptor named). On failure the target is as it was.
  bool commit(std::string_view content, std::string* error);
  // Removes the new file: nothing is replaced.
  void abandon();

  bool prepared() const { return handle_ != -1 || descriptor_ != -1; }
  // The file replaced: the path with its symlinks followed.
  const std::filesystem::path& target() const { return target_; }
  // The descriptor the path names, -1 when it names none.
  int descriptor() const { return descriptor_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::intptr_t handle_ = -1;
  int descriptor_ = -1;
};

// prepare and commit at once.
bool replace_file(const std::filesystem::path& path, std::string_view content,
                  const ReplaceOptions& options, std::string* error);

// path with every symlink in its last part followed (at most 40 links).
bool follow_symlinks(const std::filesystem::path& path,
                     std::filesystem::path* target, std::string* error);

// Whether path names a device rather than a file: on Windows a name the
// system keeps for one (NUL, CON, COM1, also with an extension: nul.csv),
// elsewhere a device node, FIFO or socket at path.
bool is_device(const std::filesystem::path& path);

// The descriptor a POSIX path names ("/dev/stdout" 1, "/dev/stderr" 2,
// "/dev/fd/N" and "/proc/self/fd/N" N); nullopt for any other path, and
// always on Windows.
std::optional<int> named_descriptor(const std::filesystem::path& path);

}  // namespace vrxfiles
