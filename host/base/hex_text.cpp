/*
 * Formats with digits as a minimum width, filled with zeros: hex(0x5) gives "0x05", hex(0x1ff)
 * "0x1ff".
 */
#include "base/hex_text.h"

#include <cstdio>

namespace vrxtool {

std::string hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llx", digits,
                static_cast<unsigned long long>(value));
  return text;
}

}  // namespace vrxtool
