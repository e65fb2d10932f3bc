// The replacement of a file with open(2), posix_fallocate(3), fsync(2) and
// rename(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/replace_file_system.h"

namespace vrxfiles::system_part {

namespace {

std::string reason(int error = errno) { return std::strerror(error); }

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// Never 0, 1 or 2: a program started with them closed would otherwise find
// its standard streams writing into the new file.
int open_high(const char* path, int flags, mode_t mode) {
  const int fd = ::open(path, flags | O_CLOEXEC, mode);
  if (fd < 0 || fd > 2) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return high;
}

bool write_all_at(int fd, std::string_view content, bool positioned) {
  off_t at = 0;
  while (!content.empty()) {
    const ssize_t written = positioned
                                ? pwrite(fd, content.data(), content.size(), at)
                                : ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
  return true;
}

// The rename reaches the disk only with its folder. A file system that
// cannot flush a folder (EINVAL) has nothing more to do.
bool sync_folder(const std::filesystem::path& target, std::string* error) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : ".";
  const int fd = open_high(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return true;  // a folder that cannot be read: renamed all same
  const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  if (!synced)
    *error =
        "renamed, but its folder could not be flushed to the disk: " + reason();
  ::close(fd);
  return synced;
}

// The owner (where allowed) and then the mode of the file replaced: a
// change of owner clears the set-user-ID bits.
void take_mode_of(int fd, const std::filesystem::path& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) != 0) return;
  if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not the owner's or group's to give: the new file stays this user's.
  }
  fchmod(fd, old.st_mode & 07777);
}

}  // namespace

std::uint64_t process_id() { return static_cast<std::uint64_t>(getpid()); }

std::intptr_t create_exclusive(const std::filesystem::path& name, unsigned mode,
                               bool* exists, std::string* error) {
  const int fd = open_high(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                           static_cast<mode_t>(mode));
  if (fd >= 0) return fd;
  *exists = errno == EEXIST;
  *error = reason();
  return -1;
}

bool reserve(std::intptr_t handle, std::uint64_t bytes, std::string* error) {
  const int result =
      posix_fallocate(fd_of(handle), 0, static_cast<off_t>(bytes));
  // File systems that cannot reserve (EOPNOTSUPP, EINVAL) are written
  // without.
  if (result == 0 || result == EOPNOTSUPP || result == EINVAL) return true;
  *error = reason(result);
  return false;
}

bool names_device(const std::filesystem::path&) { return false; }

bool writable(const std::filesystem::path& target, std::string* error) {
  // A rename would replace a file its user made read-only; a shell's
  // redirect refuses it. A read-only file system is told by the new file.
  if (access(target.c_str(), W_OK) == 0 || errno != EACCES) return true;
  *error = "it is read-only";
  return false;
}

bool replaceable(const std::filesystem::path&, std::string*) { return true; }

bool put_in_place(std::intptr_t handle, const std::filesystem::path& temporary,
                  const std::filesystem::path& target, std::string_view content,
                  std::string* error) {
  const int fd = fd_of(handle);
  take_mode_of(fd, target);
  const bool written = write_all_at(fd, content, true) &&
                       ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
                       fsync(fd) == 0;
  const int saved = errno;
  if (::close(fd) != 0 || !written) {
    *error = "cannot write the new file: " + reason(written ? errno : saved);
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    *error = "cannot rename the new file over it: " + reason();
    unlink(temporary.c_str());
    return false;
  }
  return sync_folder(target, error);
}

void remove_new(std::intptr_t handle, const std::filesystem::path& temporary) {
  ::close(fd_of(handle));
  unlink(temporary.c_str());
}

bool descriptor_writable(int descriptor, std::string* error) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) {
    *error = "descriptor " + std::to_string(descriptor) + " is not open";
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    *error = "descriptor " + std::to_string(descriptor) +
             " is open for reading only";
    return false;
  }
  return true;
}

bool write_descriptor(int descriptor, std::string_view content,
                      std::string* error) {
  if (write_all_at(descriptor, content, false)) return true;
  *error = reason();
  return false;
}

}  // namespace vrxfiles::system_part
