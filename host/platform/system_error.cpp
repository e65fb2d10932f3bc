#include "platform/system_error.h"

#include <cstring>

namespace vrxtool {

std::string errno_reason(int error) {
  // strerror is not thread-safe, but only the thread that failed reads it
  // and the text is copied at once.
  return std::strerror(error);
}

}  // namespace vrxtool
