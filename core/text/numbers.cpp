/*
 * Reads and writes integers as text. parse_number and is_number_text strip an optional minus and a
 * 0x prefix by the same rules, which must stay in step: callers tell an oversized number from
 * garbage by comparing the two answers.
 */
#include "text/numbers.h"

#include <charconv>
#include <cstdio>

namespace vrxcore {

std::optional<std::int64_t> parse_number(std::string_view text,
                                         bool allow_negative) {
  bool negative = false;
  if (allow_negative && !text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" stays decimal, and from_chars then stops at the x, so it is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // from_chars would accept a sign of its own; only digits may follow here.
  if (text.empty() || text.front() == '-' || text.front() == '+')
    return std::nullopt;
  std::uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  if (error != std::errc{} || stop != end) return std::nullopt;
  // The limit holds for both signs, so the negation below cannot overflow; INT64_MIN itself is
  // refused.
  if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

bool is_number_text(std::string_view text, bool allow_negative) {
  if (allow_negative && !text.empty() && text.front() == '-')
    text.remove_prefix(1);
  const bool hex_digits =
      text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex_digits) text.remove_prefix(2);
  if (text.empty()) return false;
  for (const char c : text)
    if (!(c >= '0' && c <= '9') &&
        !(hex_digits && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
      return false;
  return true;
}

std::string hex(std::uint64_t value, int digits) {
  char text[24];
  // digits is a minimum width: 10 gives "0x0a", 0x1234 stays "0x1234".
  std::snprintf(text, sizeof text, "0x%0*llx", digits,
                static_cast<unsigned long long>(value));
  return text;
}

}  // namespace vrxcore
