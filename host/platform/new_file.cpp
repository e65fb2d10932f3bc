#include "platform/new_file.h"

#include <fcntl.h>

#include <cerrno>
#include <random>

#include "platform/system_error.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace vrxtool {

namespace {

// -1 with errno set when it cannot.
int create_new(const std::filesystem::path& path) {
  errno = 0;
#ifdef _WIN32
  const int fd = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY,
                        _S_IREAD | _S_IWRITE);
#else
  const int fd =
      open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
#endif
  return fd;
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

}  // namespace vrxtool
