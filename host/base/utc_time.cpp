/*
 * Formats the current time to the second; the two platforms' conversion calls take their arguments
 * in opposite order.
 */
#include "base/utc_time.h"

#include <ctime>

namespace vrxtool {

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = {};
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace vrxtool
