#pragma once
// A file that any number of runs read and replace at once without losing an
// update: a lock on "<file>.lock" is held from opening to closing, and the
// file is replaced by a new one created exclusively beside it, written in
// full, flushed to disk and renamed over it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vrxtool {

class LockedFile {
 public:
  // A symlinked path is followed to the file it names, which is the one read
  // and replaced. Creates missing folders, then waits for the lock (calling
  // on_wait first when another run holds it), then checks that a file can be
  // created beside it. Throws ToolError (kExitBadInput) with the system's
  // reason.
  LockedFile(const std::filesystem::path& path,
             const std::function<void()>& on_wait);
  ~LockedFile();  // releases the lock
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // The file that is read and replaced (path with symlinks followed).
  const std::filesystem::path& target() const { return target_; }

  // Its contents, or nullopt when it does not exist. Throws ToolError
  // (kExitBadInput).
  std::optional<std::string> read() const;
  // Replaces it with text. Throws ToolError (kExitAfterSending); the file is
  // then as it was.
  void replace(const std::string& text) const;

 private:
  void lock(const std::function<void()>& on_wait);
  void check_can_create() const;
  void unlock() noexcept;

  std::filesystem::path target_;
#ifdef _WIN32
  void* lock_handle_ = nullptr;
#else
  int lock_fd_ = -1;
#endif
};

// path with every symlink in its last part followed (at most 40 links).
std::filesystem::path follow_symlinks(const std::filesystem::path& path);

}  // namespace vrxtool
