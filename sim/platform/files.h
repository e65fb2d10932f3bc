#pragma once
// The simulated FTCSPI's own files, on every system: the state file read and
// replaced under a short lock, the lock (and journal) an adapter holds from
// its open to its close, and files appended to line by line. Every file is
// opened close-on-exec (never inherited), on POSIX at descriptor 3 or above.
// Failures return false with the system's reason in *error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vrxsim {

// Larger than this, a state file is none of ours (a line is 108 bytes).
inline constexpr std::size_t kMaxStateBytes = 16 * 1024 * 1024;

// path with every symlink in its last part followed (at most 40 links).
bool follow_symlinks(const std::filesystem::path& path,
                     std::filesystem::path* target, std::string* error);

// text with control bytes shown as \xNN, for messages.
std::string printable(std::string_view text);
// The same of a path (UTF-8 on Windows).
std::string shown(const std::filesystem::path& path);

// The short lock of "<target>.lock", held while the file is read and
// replaced. Waits while another process holds it.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool lock(const std::filesystem::path& target, std::string* error);

 private:
  std::intptr_t handle_ = -1;
};

// Checks that target is a regular file or missing, creating its folder.
bool check_target(const std::filesystem::path& target, std::string* error);
// Its contents; nullopt (and *error empty) when it does not exist.
std::optional<std::string> read_file(const std::filesystem::path& target,
                                     std::string* error);
// A file can be created beside target with room for reserve bytes (target
// is replaced by renaming one over it).
bool can_create_beside(const std::filesystem::path& target,
                       std::uint64_t reserve, std::string* error);
// Replaces target by text with files/replace_file.h (mode kept, folder
// flushed). On failure target is as it was.
bool replace_file(const std::filesystem::path& target, const std::string& text,
                  std::string* error);

// The lock an adapter's open takes on its own file ("<target>.@0x...lock")
// and keeps until its registers are saved. The file says who holds it and
// holds the adapter's registers as they change (its journal), so that what
// was sent survives a process that ends without saving: the next open takes
// them from it.
class AdapterLock {
 public:
  enum class Result { kLocked, kBusy, kFailed };
  AdapterLock() = default;
  ~AdapterLock();
  AdapterLock(const AdapterLock&) = delete;
  AdapterLock& operator=(const AdapterLock&) = delete;

  Result try_lock(const std::filesystem::path& file, std::string* error);
  bool locked() const { return handle_ != -1; }
  const std::filesystem::path& file() const { return file_; }
  // Whether the file at file() is still the one locked: false once it was
  // removed or replaced (another process may have taken a new one there).
  bool still_at_its_path() const;
  void unlock();
  // The journal ("" when empty or unreadable).
  std::string journal() const;
  // Replaces the journal by text ("" empties it).
  bool set_journal(const std::string& text, std::string* error);
  // Releases the lock without any other file work: for the unloading of
  // the library, where the journal stays as it is for the next holder.
  void release() noexcept;

 private:
  std::intptr_t handle_ = -1;
  std::filesystem::path file_;
};

// This program's file name without its folder ("vrx5120", "sim_client.exe").
std::string program_name();
// This process's id.
std::uint64_t process_id();

// A file appended to, one write per line, so that lines of several
// processes never mix. A FIFO or a folder is refused.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  bool open(const std::filesystem::path& path, std::string* error);
  bool is_open() const { return handle_ != -1; }
  bool append(const std::string& line, std::string* error);

 private:
  std::intptr_t handle_ = -1;
};

// The environment variable's value, nullopt when it is not set. On Windows
// from the process's environment block, so that a value set after the C
// runtime started is seen too.
std::optional<std::string> environment(const char* name);
std::optional<std::filesystem::path> environment_path(const char* name);

// Sleeps for about ms milliseconds.
void sleep_ms(unsigned ms);

}  // namespace vrxsim
