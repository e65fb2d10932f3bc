/*
 * Reads unsigned numbers strictly and words the complaint when one is malformed. parse_number
 * takes the base from the prefix, checks each character with digit_value, and has character_at
 * name the offending one.
 */
#include "sim/state/numbers.h"

#include <cstdio>

namespace vrxsim {

namespace {

int digit_value(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string character_at(std::string_view text, std::size_t at,
                         std::size_t first) {
  // As unsigned char, a byte from 0x80 up stays positive: it is shown as \xNN with two digits. The
  // caller must pass at below text.size().
  const auto byte = static_cast<unsigned char>(text[at]);
  char shown[48];
  if (byte < 0x20 || byte >= 0x7f)
    std::snprintf(shown, sizeof shown, "character %zu ('\\x%02x')",
                  first + at + 1, byte);
  else
    std::snprintf(shown, sizeof shown, "character %zu ('%c')", first + at + 1,
                  static_cast<char>(byte));
  return shown;
}

std::optional<std::uint64_t> parse_number(std::string_view text,
                                          std::uint64_t max, std::size_t first,
                                          std::string* why) {
  if (text.empty()) {
    *why = "is empty, not a number";
    return std::nullopt;
  }
  unsigned base = 10;
  std::size_t at = 0;
  if (text.size() >= 2 && text[0] == '0' &&
      (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    at = 2;
    if (text.size() == 2) {
      *why = "has no digit after 0x";
      return std::nullopt;
    }
  }
  std::uint64_t value = 0;
  // A number too large does not end the loop, so a bad character further on is reported in
  // preference to the limit.
  bool above = false;
  for (; at < text.size(); ++at) {
    const int digit = digit_value(text[at], base);
    if (digit < 0) {
      *why = character_at(text, at, first) + " is not a " +
             (base == 16 ? "hexadecimal" : "decimal") + " digit";
      return std::nullopt;
    }
    // Tested before multiplying, so value cannot overflow even with max at UINT64_MAX. With max
    // 86400 and value 8640, digit 0 passes (8640 is not above 86400 / 10), while digit 1 fails
    // (8640 is above 86399 / 10 = 8639). max must be no smaller than a digit, or the subtraction
    // wraps.
    if (value > (max - static_cast<std::uint64_t>(digit)) / base) above = true;
    if (!above) value = value * base + static_cast<std::uint64_t>(digit);
  }
  if (above) {
    *why = "is above " + std::to_string(max);
    return std::nullopt;
  }
  return value;
}

}  // namespace vrxsim
