/*
 * Converts the simulated chip's registers to and from the text of the state file and works out
 * where that file lives by default. Parsing is strict and stops at the first malformed line with
 * its number, while formatting gives the same text for the same registers, which lets a caller
 * detect changes by comparing strings. Nothing here opens a file: callers pass text in and get
 * text back.
 */
#include "simulator/state_file.h"

#include <cstdlib>
#include <sstream>

#include "inputs/numbers.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {

// A relative folder in these variables is to be ignored.
std::optional<std::filesystem::path> absolute_folder(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

ToolError malformed(const std::string& name, int line,
                    const std::string& what) {
  return bad_input(name + ":" + std::to_string(line) + ": " + what +
                   " (not a vrx5120 state file? --reset starts afresh)");
}

}  // namespace

std::optional<std::filesystem::path> default_state_path() {
  const std::filesystem::path tail =
      std::filesystem::path("vrx5120") / "sim-state";
#ifdef _WIN32
  if (const auto base = absolute_folder("LOCALAPPDATA")) return *base / tail;
#else
  if (const auto base = absolute_folder("XDG_STATE_HOME")) return *base / tail;
  if (const auto home = absolute_folder("HOME"))
    return *home / ".local" / "state" / tail;
#endif
  return std::nullopt;
}

std::filesystem::path default_state_path_or_fail() {
  if (auto path = default_state_path()) return *path;
#ifdef _WIN32
  throw bad_input(
      "no place for the simulated chip's state: LOCALAPPDATA is not set to "
      "a full path; give one with --state FILE");
#else
  throw bad_input(
      "no place for the simulated chip's state: neither XDG_STATE_HOME nor "
      "HOME is set to a full path; give one with --state FILE");
#endif
}

ChipStates parse_state(const std::string& content, const std::string& name) {
  ChipStates states;
  std::istringstream in(content);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // getline leaves the carriage return of a file with Windows line ends. Without this a blank
    // line would not be seen as empty.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text.front() == '#') continue;
    std::istringstream fields(text);
    std::string word;
    fields >> word;
    // The mark decides which kind of key follows: "@0x00000101" is the adapter at location 0x101,
    // "0x00000101" the device handle 0x101. The two never share an entry.
    const bool adapter = !word.empty() && word.front() == '@';
    const auto key = parse_number(adapter ? word.substr(1) : word);
    if (!key || *key > UINT32_MAX)
      throw malformed(
          name, line,
          (adapter ? "bad adapter location '" : "bad device handle '") + word +
              "'");
    RegisterFile file{};
    for (std::uint8_t& byte : file) {
      if (!(fields >> word)) throw malformed(name, line, "too few registers");
      // Registers are stored as bare hex digits, so the prefix is put back before parsing: "b3"
      // becomes 0xb3, and "100" becomes 256 and is refused.
      const auto value = parse_number("0x" + word);
      if (!value || *value > 0xff)
        throw malformed(name, line, "bad register value '" + word + "'");
      byte = static_cast<std::uint8_t>(*value);
    }
    // Anything after the last register is an error, so a line holds exactly one full register
    // file.
    if (fields >> word) throw malformed(name, line, "too many registers");
    // If a key occurs twice, the later line wins.
    states[{adapter, static_cast<std::uint32_t>(*key)}] = file;
  }
  return states;
}

std::string format_state(const ChipStates& states) {
  std::string text =
      "# vrx5120 simulated chip: @adapter location or device handle, "
      "registers 0x00..0x1f\n";
  // The map's order puts handles before adapters, each by rising value, so the text does not
  // depend on the order in which chips were added.
  for (const auto& [key, file] : states) {
    if (key.adapter) text += '@';
    text += hex(key.value, 8);
    // hex() writes a "0x" that the file leaves out; parse_state() adds it again.
    for (const std::uint8_t byte : file) text += ' ' + hex(byte).substr(2);
    text += '\n';
  }
  return text;
}

}  // namespace vrxtool
