#include "process/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vrxtool {

void open_closed_standard_streams() {
#ifndef _WIN32
  // In order: open() takes the lowest free descriptor, the closed one.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
#endif
}

}  // namespace vrxtool
