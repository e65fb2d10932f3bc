#include "files/windows_reason.h"

#include <windows.h>

namespace vrxfiles {

std::string windows_reason(unsigned long error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string why = length != 0 ? std::string(text, length)
                                : "error " + std::to_string(error);
  LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' ||
                          why.back() == ' ' || why.back() == '.'))
    why.pop_back();
  return why;
}

}  // namespace vrxfiles
