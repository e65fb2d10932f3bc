// LockedFile with flock(2) and rename(2).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/system_error.h"
#include "run/tool_error.h"
#include "simulator/locked_file.h"
#include "simulator/locked_file_limits.h"

namespace vrxtool {

namespace {

// Call this before anything else that may change errno.
std::string reason() { return errno_reason(errno); }

ToolError not_saved(const std::string& what) {
  return ToolError(kExitAfterSending, what + ": " + reason());
}

// A new file beside target that no one else can have opened: created with
// O_EXCL under a random name, never through a symlink. Sets name.
int create_beside(const std::filesystem::path& target,
                  std::filesystem::path& name) {
  // The generator is seeded once per process. Mixing in the process ID keeps two runs apart even
  // if random_device gave both the same value.
  static std::mt19937_64 random(std::random_device{}() ^
                                static_cast<std::uint64_t>(getpid()));
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    // The suffix is a dot and 12 hex digits from 48 random bits, 13 characters and a NUL: 0xab
    // gives ".0000000000ab".
    char suffix[24];
    std::snprintf(
        suffix, sizeof suffix, ".%012llx",
        static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    name = target;
    name += suffix;
    const int fd =
        open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
             0600);
    // Only a name already taken is worth another try. Any other failure goes back as -1, with
    // errno left for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// write() may take only part of the text: if 4096 of 10000 bytes go out, the next round starts at
// 4096 with 5904 left. Empty text succeeds without a write.
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The rename itself reaches the disk only with its folder.
void sync_folder(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the rename has succeeded, so a folder that cannot be opened or synced is not reported
  // as a failed save.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void LockedFile::lock(const std::function<void()>& on_wait) {
  // The lock needs a file of its own because replace() puts a new file in the target's place; a
  // lock on the target would stay with the old one.
  std::filesystem::path name = target_;
  name += ".lock";
  lock_fd_ =
      open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_fd_ < 0)
    throw bad_input("cannot open the lock file " + name.string() + ": " +
                    reason());
  // The first try does not wait, so on_wait is called only when the lock is held elsewhere.
  if (flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) {
    on_wait();
    int result;
    // A signal can break off the wait, which is then started again.
    do result = flock(lock_fd_, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result == 0) return;
  }
  // The reason is taken before unlock(), whose close() may change errno.
  const std::string why = reason();
  unlock();
  throw bad_input("cannot lock " + name.string() + ": " + why);
}

void LockedFile::unlock() noexcept {
  if (lock_fd_ >= 0) close(lock_fd_);  // closing releases the lock
  lock_fd_ = -1;
}

void LockedFile::check_can_create() const {
  std::filesystem::path name;
  const int fd = create_beside(target_, name);
  if (fd < 0)
    throw bad_input("cannot create a file beside the state file " +
                    target_.string() +
                    " (it is replaced by renaming one "
                    "over it): " +
                    reason());
  close(fd);
  unlink(name.c_str());
}

std::optional<std::string> LockedFile::read() const {
  const int fd = open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file gives nullopt; an empty one gives an empty string.
    if (errno == ENOENT) return std::nullopt;
    throw bad_input("cannot read the state file " + target_.string() + ": " +
                    reason());
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = reason();
      close(fd);
      throw bad_input("cannot read the state file " + target_.string() + ": " +
                      why);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Testing after each block keeps the excess within one buffer of 8192 bytes. Exactly 16 MiB is
    // still accepted.
    if (text.size() > kMaxStateBytes) {
      close(fd);
      throw state_file_too_large(target_);
    }
  }
  close(fd);
  return text;
}

void LockedFile::replace(const std::string& text) const {
  std::filesystem::path name;
  const int fd = create_beside(target_, name);
  if (fd < 0)
    throw not_saved("cannot create a file beside the state file " +
                    target_.string());
  // Keep the mode of the file it replaces.
  struct stat old {};
  if (stat(target_.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  // The contents are flushed before the rename, so that after a crash the state file's name does
  // not stand for data that never reached the disk.
  const bool written = write_all(fd, text) && fsync(fd) == 0;
  const int saved_errno = errno;
  if (close(fd) != 0 || !written) {
    // close() may have changed errno, so the error of the write or flush is put back; if only
    // close() failed, its own error stands.
    if (!written) errno = saved_errno;
    // The error is built before unlink(), which may change errno.
    const ToolError error = not_saved("cannot write " + name.string());
    unlink(name.c_str());
    throw error;
  }
  // The rename swaps the files in one step, so a reader finds either the old contents or the new
  // ones in full.
  if (rename(name.c_str(), target_.c_str()) != 0) {
    const ToolError error =
        not_saved("cannot rename " + name.string() + " to " + target_.string());
    unlink(name.c_str());
    throw error;
  }
  sync_folder(target_);
}

}  // namespace vrxtool
