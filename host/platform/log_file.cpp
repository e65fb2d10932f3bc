#include "platform/log_file.h"

#include <cerrno>

#include "platform/system_error.h"

#ifdef _WIN32
#include <windows.h>

#include "files/windows_reason.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vrxtool {

#ifdef _WIN32

namespace {

// The file a handle is open on: its volume and index.
std::optional<std::pair<DWORD, std::uint64_t>> identity(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION about{};
  if (file == INVALID_HANDLE_VALUE || file == nullptr ||
      GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &about))
    return std::nullopt;
  return std::make_pair(
      about.dwVolumeSerialNumber,
      (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow);
}

}  // namespace

std::optional<int> standard_stream_file(const std::filesystem::path& path) {
  const HANDLE file = CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto log = identity(file);
  CloseHandle(file);
  if (!log) return std::nullopt;
  if (identity(GetStdHandle(STD_OUTPUT_HANDLE)) == log) return 1;
  if (identity(GetStdHandle(STD_ERROR_HANDLE)) == log) return 2;
  return std::nullopt;
}

std::string empty_for_appending(const std::filesystem::path& path,
                                std::uint64_t reserve) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return vrxfiles::windows_reason(GetLastError());
  std::string reason;
  if (GetFileType(file) == FILE_TYPE_DISK) {
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(reserve);
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(file))
      reason = vrxfiles::windows_reason(GetLastError());
    // Where allocation is not offered (wine) the log is written without.
    else if (!SetFileInformationByHandle(file, FileAllocationInfo, &allocation,
                                         sizeof allocation) &&
             (GetLastError() == ERROR_DISK_FULL ||
              GetLastError() == ERROR_HANDLE_DISK_FULL))
      reason = vrxfiles::windows_reason(GetLastError());
  }
  CloseHandle(file);
  return reason;
}

#else

std::optional<int> standard_stream_file(const std::filesystem::path& path) {
  struct stat log {};
  if (stat(path.c_str(), &log) != 0 || !S_ISREG(log.st_mode))
    return std::nullopt;
  for (const int stream : {1, 2}) {
    struct stat open {};
    if (fstat(stream, &open) == 0 && open.st_dev == log.st_dev &&
        open.st_ino == log.st_ino)
      return stream;
  }
  return std::nullopt;
}

std::string empty_for_appending(const std::filesystem::path& path,
                                std::uint64_t reserve) {
  // Non-blocking: a FIFO with no reader fails instead of hanging.
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errno_reason(errno);
  std::string reason;
  struct stat about {};
  if (fstat(fd, &about) != 0) {
    reason = errno_reason(errno);
  } else if (S_ISREG(about.st_mode)) {
    if (ftruncate(fd, 0) != 0) {
      reason = errno_reason(errno);
    } else {
#ifdef FALLOC_FL_KEEP_SIZE
      // Beyond the end: the size stays 0 and appends fill the room. Where
      // a file system cannot reserve, the log is written without.
      if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(reserve)) !=
              0 &&
          (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        reason = errno_reason(errno);
#else
      (void)reserve;
#endif
    }
  }
  close(fd);
  return reason;
}

#endif

}  // namespace vrxtool
