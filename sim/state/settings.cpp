/*
 * Collects the simulator's settings from VRXSIM_ environment variables into one Settings.
 * read_settings takes the variables in a fixed order and hands each text to a small parser, which
 * returns a value or a reason. A bad value does not stop the reading: complain stores the reason
 * in settings.error and the setting keeps its default or stays unset. Having no place for the
 * per-user state file is no such error, just a message on stderr.
 */
#include "sim/state/settings.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "sim/platform/files.h"
#include "sim/state/numbers.h"

namespace vrxsim {

namespace {

constexpr unsigned kMostWaitSeconds = 86400;

// Keeps the first complaint: the one an open is refused with.
void complain(Settings* settings, const char* variable,
              const std::string& value, const std::string& why) {
  // Since later complaints are dropped, the order of the checks in read_settings decides which
  // variable is named when several are bad.
  if (!settings->error.empty()) return;
  settings->error = std::string(variable) + "=" + printable(value) + ": " + why;
}

// "N:STATUS[,N:STATUS...]", N from 1, STATUS not 0; "" with the pairs in
// *settings, else why.
std::string parse_failures(const std::string& text, Settings* settings) {
  // Entries are parsed in place, with at as the offset of the current one, so that places in
  // messages count from the start of the whole text. In "3:4,10:x" the second entry starts at 4
  // and its colon is at 2 within it, so STATUS starts at 4 + 2 + 1 = 7 and the message names
  // character 8.
  const std::string expected =
      " (expected N:STATUS[,N:STATUS...], the Nth transfer from 1 to return "
      "STATUS, not 0)";
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = text.find(',', at);
    // Without a further comma, comma - at is still at least the length left, so substr takes the
    // rest. An empty text or a trailing comma gives an empty entry, refused for its missing ':'.
    const std::string_view entry =
        std::string_view(text).substr(at, comma - at);
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos)
      return "entry " + std::string(entry) + " has no ':'" + expected;
    std::string why;
    const auto nth = parse_number(entry.substr(0, colon), UINT64_MAX, at, &why);
    if (!nth) return "N " + why + expected;
    const auto status =
        parse_number(entry.substr(colon + 1), UINT32_MAX, at + colon + 1, &why);
    if (!status) return "STATUS " + why + expected;
    // Tests the value and not the spelling, so "0x0" is refused as well. Both parts are known to
    // be non-empty here, so character_at has a character to show.
    if (*nth == 0 || *status == 0)
      return character_at(text, *nth == 0 ? at : at + colon + 1) +
             " starts a 0, which is not allowed" + expected;
    // Pairs are added as they are read, so those before a bad entry are already in the list when
    // this returns a reason; the caller clears them.
    settings->failures.emplace_back(*nth, static_cast<std::uint32_t>(*status));
    if (comma == std::string::npos) return "";
    at = comma + 1;
  }
}

// Seconds as decimal digits with an optional fraction: "60", "0.5".
std::optional<unsigned> parse_wait_ms(const std::string& text,
                                      std::string* why) {
  const std::size_t point = text.find('.');
  const std::string_view whole = std::string_view(text).substr(0, point);
  // The whole part is required: ".5" fails here as empty, while "0.5" passes.
  const auto seconds = parse_number(whole, kMostWaitSeconds, 0, why);
  if (!seconds) {
    *why = "seconds " + *why;
    return std::nullopt;
  }
  // parse_number accepts hexadecimal, so "0x10" would otherwise count as 16 seconds.
  if (whole.substr(0, 2) == "0x" || whole.substr(0, 2) == "0X") {
    *why = "seconds are decimal, not 0x";
    return std::nullopt;
  }
  double fraction = 0, scale = 0.1;
  if (point != std::string::npos) {
    if (point + 1 == text.size()) {
      *why = "no digit after the '.'";
      return std::nullopt;
    }
    for (std::size_t i = point + 1; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') {
        *why = character_at(text, i) + " is not a decimal digit";
        return std::nullopt;
      }
      // Each digit adds a tenth of the weight of the one before: "1.25" gives 2 * 0.1 + 5 * 0.01 =
      // 0.25, hence 1250 ms.
      fraction += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  const double ms = (static_cast<double>(*seconds) + fraction) * 1000;
  // The whole part was limited already, but a fraction can still pass the limit: "86400.5" is
  // refused here. The bound also keeps the result within a 32-bit unsigned.
  if (ms > kMostWaitSeconds * 1000.0) {
    *why = "is above 86400 seconds";
    return std::nullopt;
  }
  // Adding 0.5 rounds to the nearest millisecond; a plain cast would lose one whenever the sum
  // falls just below a whole number.
  return static_cast<unsigned>(ms + 0.5);
}

// "0" or "1"; "" keeps the default.
std::optional<bool> parse_switch(const std::string& text, bool fallback,
                                 std::string* why) {
  if (text.empty()) return fallback;
  if (text == "0") return false;
  if (text == "1") return true;
  *why = "expected 0 or 1";
  return std::nullopt;
}

// nullopt means either unset or empty; only the empty case leaves a complaint.
std::optional<std::filesystem::path> path_setting(const char* variable,
                                                  Settings* settings) {
  auto path = environment_path(variable);
  if (path && path->empty()) {
    complain(settings, variable, "", "is empty, not a file name");
    return std::nullopt;
  }
  return path;
}

// A folder named by variable, if it is a full path.
std::optional<std::filesystem::path> absolute_folder(const char* variable) {
  auto folder = environment_path(variable);
  // A relative path would name a different file for each working directory, and programs would no
  // longer share one chip.
  if (!folder || folder->empty() || !folder->is_absolute()) return std::nullopt;
  return folder;
}

// With VRXSIM_STATE unset: one file per user, which the tool uses by
// default too, so that every program on the simulated FTCSPI sees one chip.
// nullopt (a private chip, said on stderr) when there is no place for it.
std::optional<std::filesystem::path> per_user_state() {
  const std::filesystem::path tail =
      std::filesystem::path("vrx5120") / "sim-state";
#ifdef _WIN32
  if (const auto base = absolute_folder("LOCALAPPDATA")) return *base / tail;
  const char* const wanted = "LOCALAPPDATA is not";
#else
  // A relative or empty XDG_STATE_HOME counts as unset, and HOME is tried next.
  if (const auto base = absolute_folder("XDG_STATE_HOME")) return *base / tail;
  if (const auto home = absolute_folder("HOME"))
    return *home / ".local" / "state" / tail;
  const char* const wanted = "neither XDG_STATE_HOME nor HOME is";
#endif
  std::fprintf(stderr,
               "simulated FTCSPI: %s set to a full path: the simulated "
               "chip is private to this process (VRXSIM_STATE=FILE keeps it "
               "in FILE)\n",
               wanted);
  return std::nullopt;
}

}  // namespace

Settings read_settings() {
  Settings settings;
  // Three cases: unset takes the per-user file, kPrivateState leaves state as Settings starts it,
  // and other values are a file name. An empty value is a complaint, not the same as unset.
  if (!environment("VRXSIM_STATE"))
    settings.state = per_user_state();
  else if (environment("VRXSIM_STATE") != kPrivateState)
    settings.state = path_setting("VRXSIM_STATE", &settings);
  settings.log = path_setting("VRXSIM_LOG", &settings);
  std::string why;
  if (const auto text = environment("VRXSIM_FAIL")) {
    why = parse_failures(*text, &settings);
    if (!why.empty()) {
      // All or nothing: one bad entry also drops the good ones before it.
      settings.failures.clear();
      complain(&settings, "VRXSIM_FAIL", *text, why);
    }
  }
  if (const auto text = environment("VRXSIM_RESET")) {
    const auto reset = parse_switch(*text, false, &why);
    if (reset)
      settings.reset = *reset;
    else
      complain(&settings, "VRXSIM_RESET", *text, why);
  }
  // Unlike the two switches, an empty VRXSIM_WAIT is refused and does not keep the default.
  if (const auto text = environment("VRXSIM_WAIT")) {
    const auto wait_ms = parse_wait_ms(*text, &why);
    if (wait_ms)
      settings.wait_ms = *wait_ms;
    else
      complain(&settings, "VRXSIM_WAIT", *text, why);
  }
  if (const auto text = environment("VRXSIM_STRICT_HANDLES")) {
    const auto strict = parse_switch(*text, true, &why);
    if (strict)
      settings.strict_handles = *strict;
    else
      complain(&settings, "VRXSIM_STRICT_HANDLES", *text, why);
  }
  return settings;
}

}  // namespace vrxsim
