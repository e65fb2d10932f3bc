/*
 * Loads the simulated chip's registers from a text file into a map keyed by device handle, and
 * writes such a map back. A missing file loads as an empty map, so a first run needs no setup, but
 * a file that exists and cannot be read or parsed is an error. Saving goes through a temporary
 * file beside the target, so the old state stays in place until the new one is completely written.
 */
#include "state_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "numbers.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

std::filesystem::path environment_path(const char* name) {
  // An unset variable and an empty one both give an empty path, which callers test with empty().
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::filesystem::path(value)
                                            : std::filesystem::path{};
}

ToolError malformed(const std::filesystem::path& path, int line,
                    const std::string& what) {
  return bad_input(path.string() + ":" + std::to_string(line) + ": " + what +
                   " (not a vrx5120 state file? --reset starts afresh)");
}

}  // namespace

std::filesystem::path default_state_path() {
  const std::filesystem::path tail =
      std::filesystem::path("vrx5120") / "sim-state";
#ifdef _WIN32
  std::filesystem::path base = environment_path("LOCALAPPDATA");
  if (base.empty()) base = std::filesystem::temp_directory_path();
  return base / tail;
#else
  std::filesystem::path base = environment_path("XDG_STATE_HOME");
  if (base.empty()) {
    const std::filesystem::path home = environment_path("HOME");
    base = home.empty() ? std::filesystem::temp_directory_path()
                        : home / ".local" / "state";
  }
  return base / tail;
#endif
}

ChipStates load_state(const std::filesystem::path& path) {
  ChipStates states;
  std::ifstream in(path);
  // Opening fails both for a missing file and for an unreadable one. Only the second is reported;
  // treating it as empty would let a later save replace registers that were never loaded.
  if (!in) {
    std::error_code error;
    if (std::filesystem::exists(path, error))
      throw bad_input("cannot read state file " + path.string());
    return states;
  }
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text.front() == '#') continue;
    std::istringstream fields(text);
    std::string word;
    fields >> word;
    // In "0x00000001 00 b3 ..." the first word is handle 1, then register 0 is 0x00 and register 1
    // is 0xb3, up to the full count.
    const auto handle = parse_number(word);
    if (!handle || *handle > UINT32_MAX)
      throw malformed(path, line, "bad device handle '" + word + "'");
    RegisterFile file{};
    for (std::uint8_t& byte : file) {
      if (!(fields >> word)) throw malformed(path, line, "too few registers");
      // The file holds bare hex digits, so the prefix is added for the parser. A value above 0xff
      // does not fit a register and is refused before the cast.
      const auto value = parse_number("0x" + word);
      if (!value || *value > 0xff)
        throw malformed(path, line, "bad register value '" + word + "'");
      byte = static_cast<std::uint8_t>(*value);
    }
    if (fields >> word) throw malformed(path, line, "too many registers");
    // A handle listed twice keeps the registers of its last line.
    states[static_cast<std::uint32_t>(*handle)] = file;
  }
  return states;
}

void save_state(const std::filesystem::path& path, const ChipStates& states) {
  // A failure to create the folder is not reported here, since opening the temporary file in it
  // then fails and is caught by the flush check.
  std::error_code error;
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path temporary = path;
  // This appends to the file name, giving "sim-state.new" in the same folder, so the rename does
  // not have to cross file systems.
  temporary += ".new";
  {
    // The inner block closes the stream before the rename, which Windows can refuse for a file
    // still open.
    std::ofstream out(temporary, std::ios::trunc);
    out << "# vrx5120 simulated chip: device handle, registers 0x00..0x1f\n";
    for (const auto& [handle, file] : states) {
      out << hex(handle, 8);
      for (const std::uint8_t byte : file) out << ' ' << hex(byte).substr(2);
      out << '\n';
    }
    // The flush brings out errors still hidden in the buffer, such as a full disk, before the old
    // file is replaced.
    if (!out.flush())
      throw bad_input("cannot write state file " + temporary.string());
  }
  std::filesystem::rename(temporary, path, error);
  if (error)
    throw bad_input("cannot replace state file " + path.string() + ": " +
                    error.message());
}

}  // namespace vrxtool
