/*
 * Formats a wait for messages, as short as its value allows.
 */
#include "chip/library_waits.h"

#include <cstdio>

namespace vrxtool {

std::string wait_text(std::uint32_t milliseconds) {
  if (milliseconds < 1000) return std::to_string(milliseconds) + " ms";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", milliseconds / 1000.0);
  std::string text = seconds;
  while (text.back() == '0') text.pop_back();
  // 2000 was "2.00" and is "2." here; 2550 stays "2.55".
  if (text.back() == '.') text.pop_back();
  return text + " s";
}

}  // namespace vrxtool
