/*
 * Decodes hex text, two digits a byte in either case, and refuses the whole text at an odd length
 * or a wrong digit; empty text gives an empty string.
 */
#include "text/json_text.h"

namespace vrxcore {

namespace {

int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> text_of_hex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "4a" gives 4 and 10, so 4 << 4 | 10 = 0x4a.
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

}  // namespace vrxcore
