// The simulated FTCSPI's files with open(2) and flock(2).
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sim/platform/files.h"

namespace vrxsim {

namespace {

// Reads errno as it stands, so callers build their message before they close the descriptor: close
// may set errno anew.
std::string reason() { return std::strerror(errno); }

// Never 0, 1 or 2: a host started with them closed would otherwise find its
// standard streams writing into our files.
int open_high(const char* path, int flags, mode_t mode = 0600) {
  // Set in the open itself: with a later fcntl, another thread could fork and exec in between and
  // pass the descriptor on.
  const int fd = ::open(path, flags | O_CLOEXEC, mode);
  if (fd < 0 || fd > 2) return fd;
  // Gives the lowest free descriptor from 3 up: if open returned 1, the copy may be 3, and 1 is
  // closed again. The copy shares the open file and its status flags.
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // When the duplication failed, high is -1 and the caller reports errno, which the close must not
  // overwrite.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return high;
}

void close_fd(std::intptr_t& handle) {
  if (handle >= 0) ::close(static_cast<int>(handle));
  // With -1 stored, a second call does nothing, so an explicit unlock followed by the destructor
  // closes once.
  handle = -1;
}

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// Whether fd is the file at path (not a symlink followed).
bool same_file_at(int fd, const std::filesystem::path& path) {
  // Device and inode together identify a file. A link count of 0 means the held file was removed,
  // and lstat looks at a symlink itself, which therefore doesn't match.
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && held.st_nlink > 0 &&
         lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

std::uint64_t process_id() { return static_cast<std::uint64_t>(getpid()); }

FileLock::~FileLock() { close_fd(handle_); }

bool FileLock::lock(const std::filesystem::path& target, std::string* error) {
  std::filesystem::path name = target;
  // Appends to the last part without a separator: "dir/state" gives "dir/state.lock".
  name += ".lock";
  for (;;) {
    // O_NOFOLLOW makes the open fail when a symlink stands at the lock's name.
    const int fd = open_high(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW);
    if (fd < 0) {
      *error = "cannot open the lock file " + shown(name) + ": " + reason();
      return false;
    }
    int result;
    // Blocks until the holder lets go; a signal handler that interrupts the wait only starts it
    // again.
    do result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
      *error = "cannot lock " + shown(name) + ": " + reason();
      ::close(fd);
      return false;
    }
    // Removed while this process waited for it: another may lock the file
    // made anew there, so that one is locked instead.
    if (same_file_at(fd, name)) {
      handle_ = fd;
      return true;
    }
    ::close(fd);
  }
}

std::optional<std::string> read_file(const std::filesystem::path& target,
                                     std::string* error) {
  // Cleared first because nullopt with an empty *error is how the caller learns that the file
  // doesn't exist.
  error->clear();
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging.
  const int fd = open_high(target.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT)
      *error = "cannot read " + shown(target) + ": " + reason();
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = "cannot read " + shown(target) + ": " + reason();
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Checked after each piece, so at most one buffer beyond the limit is held in memory; a file
    // of exactly 16 MiB still passes.
    if (text.size() > kMaxStateBytes) {
      *error = shown(target) +
               " is larger than 16 MiB: not a state file of the simulated "
               "FTCSPI";
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

AdapterLock::~AdapterLock() { unlock(); }

AdapterLock::Result AdapterLock::try_lock(const std::filesystem::path& file,
                                          std::string* error) {
  // When a lock is already held, file is not looked at and file() stays as it was.
  if (locked()) return Result::kLocked;
  const int fd = open_high(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW);
  if (fd < 0) {
    *error = "cannot open the lock file " + shown(file) + ": " + reason();
    return Result::kFailed;
  }
  int result;
  do result = flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result == 0) {
    handle_ = fd;
    file_ = file;
    return Result::kLocked;
  }
  // errno is taken before the close can change it. Busy is an ordinary result and leaves *error
  // untouched.
  const bool busy = errno == EWOULDBLOCK;
  if (!busy) *error = "cannot lock " + shown(file) + ": " + reason();
  ::close(fd);
  return busy ? Result::kBusy : Result::kFailed;
}

void AdapterLock::unlock() { close_fd(handle_); }  // closing releases it

void AdapterLock::release() noexcept { close_fd(handle_); }

bool AdapterLock::still_at_its_path() const {
  return locked() && same_file_at(fd_of(handle_), file_);
}

std::string AdapterLock::journal() const {
  std::string text;
  if (!locked()) return text;
  char buffer[2048];
  // Reads from offset 0 whatever the file position, at most 2048 bytes; an error gives the same ""
  // as an empty journal.
  const ssize_t got = pread(fd_of(handle_), buffer, sizeof buffer, 0);
  if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
  return text;
}

bool AdapterLock::set_journal(const std::string& text, std::string* error) {
  // The lock must be held: without it the descriptor is -1 and the write fails.
  const int fd = fd_of(handle_);
  // Read only by the next holder of the lock, once this one is gone.
  const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
  // Written over the old text first, then cut to length: "xy" over "abcdef" is "xycdef" until
  // ftruncate leaves 2 bytes.
  if (written != static_cast<ssize_t>(text.size()) ||
      ftruncate(fd, static_cast<off_t>(text.size())) != 0) {
    *error = reason();
    return false;
  }
  return true;
}

AppendFile::~AppendFile() { close_fd(handle_); }

bool AppendFile::open(const std::filesystem::path& path, std::string* error) {
  // Non-blocking, so that a FIFO with no reader fails instead of hanging.
  const int fd =
      open_high(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK, 0666);
  if (fd < 0) {
    *error = reason();
    return false;
  }
  struct stat about {};
  if (fstat(fd, &about) != 0 || S_ISFIFO(about.st_mode) ||
      S_ISSOCK(about.st_mode)) {
    *error = "it is a FIFO or a socket, not a file";
    ::close(fd);
    return false;
  }
  // F_SETFL replaces the whole set of status flags, so O_APPEND is named again while O_NONBLOCK is
  // dropped: from here on writes may block.
  fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  handle_ = fd;
  return true;
}

bool AppendFile::append(const std::string& line, std::string* error) {
  for (;;) {
    // With O_APPEND each write lands at the current end of the file. A short write is reported and
    // not continued, since the rest could land after another process's line.
    const ssize_t written = ::write(fd_of(handle_), line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == static_cast<ssize_t>(line.size())) return true;
    *error = written < 0 ? reason() : "short write";
    return false;
  }
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing gives an empty string, not nullopt.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> environment_path(const char* name) {
  const auto value = environment(name);
  if (!value) return std::nullopt;
  return std::filesystem::path(*value);
}

std::string program_name() {
  static const std::string name = program_invocation_short_name;
  return name;
}

void sleep_ms(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vrxsim
