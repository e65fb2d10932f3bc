/*
 * Turns the environment variables into a Settings value. Each variable is handled by itself: a
 * malformed one costs a line on stderr and leaves its default, so one mistake doesn't affect the
 * others or stop the program. Unset variables are passed over in silence.
 */
#include "sim/state/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/platform/files.h"

namespace vrxsim {

namespace {

void complain(const char* variable, const std::string& value,
              const char* expected) {
  std::fprintf(stderr, "simulated FTCSPI: %s=%s: %s\n", variable,
               printable(value).c_str(), expected);
}

// The whole text must be a number, decimal or with 0x. The check of the characters comes first
// because strtoull would skip leading blanks and accept a sign, turning "-1" into a huge value.
// "12ab" passes that check but fails at *end, and overflow shows in errno.
std::optional<std::uint64_t> whole_number(const std::string& text) {
  if (text.empty() ||
      text.find_first_not_of("0123456789xXabcdefABCDEF") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

// "N:STATUS[,N:STATUS...]", N from 1, STATUS not 0.
bool parse_failures(const std::string& text, Settings* settings) {
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = text.find(',', at);
    // Without a further comma the count is larger than what is left, and substr stops at the end
    // of the text.
    const std::string entry = text.substr(at, comma - at);
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) return false;
    const auto nth = whole_number(entry.substr(0, colon));
    const auto status = whole_number(entry.substr(colon + 1));
    if (!nth || !status || *nth == 0 || *status == 0 || *status > UINT32_MAX)
      return false;
    // "3:4,0x10:2" adds (3, 4) and (16, 2). Entries are added as they are read, so a later bad
    // one, such as the empty entry after a trailing comma, returns false with the earlier ones
    // still in the list.
    settings->failures.emplace_back(*nth, static_cast<std::uint32_t>(*status));
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

// A path variable set to "" is said, not taken as "not set" in silence.
std::optional<std::filesystem::path> path_setting(const char* variable) {
  auto path = environment_path(variable);
  if (path && path->empty()) {
    std::fprintf(stderr, "simulated FTCSPI: %s is empty: not used\n", variable);
    return std::nullopt;
  }
  return path;
}

}  // namespace

Settings read_settings() {
  Settings settings;
  settings.state = path_setting("VRXSIM_STATE");
  settings.log = path_setting("VRXSIM_LOG");
  if (const auto text = environment("VRXSIM_FAIL")) {
    if (!parse_failures(*text, &settings)) {
      // Drops the entries read before the malformed one: the list is used whole or not at all.
      settings.failures.clear();
      complain("VRXSIM_FAIL", *text,
               "expected N:STATUS[,N:STATUS...], the Nth transfer (from 1) "
               "to return STATUS (not 0); no failure injected");
    }
  }
  if (const auto text = environment("VRXSIM_RESET")) {
    if (*text == "1")
      settings.reset = true;
    else if (*text != "0" && !text->empty())
      complain("VRXSIM_RESET", *text, "expected 1 or 0; taken as 0");
  }
  if (const auto text = environment("VRXSIM_WAIT")) {
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text->c_str(), &end);
    // Written as !(seconds >= 0) so that NaN, which strtod accepts as "nan", is refused too.
    if (text->empty() || errno != 0 || *end != '\0' || !(seconds >= 0) ||
        seconds > 86400)
      complain("VRXSIM_WAIT", *text,
               "expected seconds from 0 to 86400; waiting 60 s");
    else
      settings.wait_ms = static_cast<unsigned>(std::lround(seconds * 1000));
  }
  // On by default, so only "0" changes anything; an empty value is accepted without a message.
  if (const auto text = environment("VRXSIM_STRICT_HANDLES")) {
    if (*text == "0")
      settings.strict_handles = false;
    else if (*text != "1" && !text->empty())
      complain("VRXSIM_STRICT_HANDLES", *text, "expected 1 or 0; taken as 1");
  }
  return settings;
}

}  // namespace vrxsim
