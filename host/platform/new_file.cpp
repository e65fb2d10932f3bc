/*
 * Creates files exclusively under random names, then either drops them or moves them into place.
 * Both public functions draw names in a loop of at most 20 tries and hand them to create_new. The
 * probe closes and removes its file; the replacement writes, flushes, closes and renames, in that
 * order, and reports the first failure. Small wrappers give both platforms the same calls.
 */
#include "platform/new_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/system_error.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vrxtool {

namespace {

// -1 with errno set when it cannot. mode: POSIX permissions, before the
// umask.
int create_new(const std::filesystem::path& path, int mode = 0600) {
  errno = 0;
#ifdef _WIN32
  (void)mode;
  const int fd =
      _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
             _S_IREAD | _S_IWRITE);
#else
  const int fd =
      open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
#endif
  return fd;
}

#ifdef _WIN32
// The cast to unsigned loses nothing because write_all passes at most 1 MiB at a time.
int write_some(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}
int flush_to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }
// MoveFileEx: rename() on Windows does not replace a file that exists.
std::string rename_over(const std::filesystem::path& from,
                        const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return std::error_code(static_cast<int>(GetLastError()),
                         std::system_category())
      .message();
}
#else
int write_some(int fd, const char* data, std::size_t size) {
  return static_cast<int>(::write(fd, data, size));
}
int flush_to_disk(int fd) { return fsync(fd); }
int close_file(int fd) { return close(fd); }
std::string rename_over(const std::filesystem::path& from,
                        const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? std::string()
                                                    : errno_reason(errno);
}
#endif

// The whole of content, or -1 with errno set.
int write_all(int fd, std::string_view content) {
  // A write may take fewer bytes than asked, so the loop drops only what was written and goes on
  // with the rest; empty content writes nothing and succeeds.
  while (!content.empty()) {
    const std::size_t chunk = std::min<std::size_t>(content.size(), 1 << 20);
    const int written = write_some(fd, content.data(), chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

std::string try_new_file_in(const std::filesystem::path& folder,
                            const std::string& stem) {
  std::random_device random;
  std::filesystem::path path;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 20; ++tries) {
    path = folder / (stem + "-" + std::to_string(random()));
    fd = create_new(path);
    // Only a name already taken is worth another draw; another error, such as a missing folder,
    // ends the loop with errno still set for the reason.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno_reason(errno);
#ifdef _WIN32
  _close(fd);
#else
  close(fd);
#endif
  std::error_code error;
  std::filesystem::remove(path, error);
  return {};
}

std::string replace_file(const std::filesystem::path& path,
                         std::string_view content) {
  std::error_code error;
  // The full path gives even a bare file name a parent folder, so the temporary lies beside the
  // target and the rename stays within one directory.
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return error.message();
  std::random_device random;
  std::filesystem::path temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 20; ++tries) {
    // Built by append: GCC 12's -Wrestrict misfires on "lit" + string&&.
    std::string name(".");
    name.append(full.filename().string())
        .append("-")
        .append(std::to_string(random()))
        .append(".tmp");
    temporary = full.parent_path() / name;
    // The renamed file keeps these permissions, so 0666 less the umask applies instead of
    // create_new's private 0600.
    fd = create_new(temporary, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno_reason(errno);
  std::string reason;
  if (write_all(fd, content) != 0 || flush_to_disk(fd) != 0)
    reason = errno_reason(errno);
  // Closed even after a failed write, and before the rename; a close error counts only if no
  // earlier reason is held.
  if (close_file(fd) != 0 && reason.empty()) reason = errno_reason(errno);
  if (reason.empty()) reason = rename_over(temporary, full);
  if (!reason.empty()) std::filesystem::remove(temporary, error);
  return reason;
}

}  // namespace vrxtool
