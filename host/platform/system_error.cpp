#include "platform/system_error.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vrxtool {

std::string errno_reason(int error) {
  // strerror is not thread-safe, but only the thread that failed reads it
  // and the text is copied at once.
  return std::strerror(error);
}

#ifdef _WIN32
std::string windows_reason(unsigned long error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length != 0 ? std::string(text, length)
                                   : "error " + std::to_string(error);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}
#endif

}  // namespace vrxtool
