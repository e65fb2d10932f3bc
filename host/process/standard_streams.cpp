#include "process/standard_streams.h"

#include <array>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vrxtool {

namespace {
std::array<bool, 3> closed_at_start{};
}  // namespace

void open_closed_standard_streams() {
#ifndef _WIN32
  // In order: open() takes the lowest free descriptor, the closed one.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      closed_at_start[static_cast<std::size_t>(fd)] = true;
      open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
#endif
}

bool standard_stream_closed(int fd) {
  return fd >= 0 && fd <= 2 && closed_at_start[static_cast<std::size_t>(fd)];
}

}  // namespace vrxtool
