/*
 * Reads a file or standard input into memory as raw bytes, in blocks, and stops soon after the
 * size bound, so that an endless pipe cannot fill memory. A folder, a failed open, a read error
 * and an oversized input end in errors that begin alike.
 */
#include "inputs/input_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/tool_error.h"
#include "core/core_text.h"
#include "platform/system_error.h"

namespace vrxtool {

namespace {

std::FILE* open_input(const std::string& path) {
  if (path == "-") {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // line ends as they are
#endif
    return stdin;
  }
#ifdef _WIN32
  return _wfopen(std::filesystem::path(path).c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

std::string input_name(const std::string& path) {
  return path == "-" ? "<stdin>" : printable_name(path);
}

std::string read_input_file(const std::string& path, const std::string& what) {
  const std::string failed = "cannot read " + what + " " + input_name(path);
  std::error_code error;
  // Asked first because on Linux fopen can open a folder and only the read fails.
  if (path != "-" && std::filesystem::is_directory(path, error))
    throw bad_input(failed + ": it is a folder");
  errno = 0;
  std::FILE* file = open_input(path);
  if (file == nullptr) throw bad_input(failed + ": " + errno_reason(errno));
  std::string text;
  char buffer[65536];
  // One byte past the bound tells a file at the bound from a larger one.
  while (text.size() <= kMaxInputBytes) {
    // A file of exactly 1 MiB fills the buffer 16 times and the 17th read gets 0 bytes; one byte
    // more is refused below.
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  const bool broken = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  const int reason = errno;
  if (file != stdin) std::fclose(file);
  if (broken) throw bad_input(failed + ": " + errno_reason(reason));
  if (text.size() > kMaxInputBytes)
    throw bad_input(failed + ": larger than 1 MiB, too large for a table " +
                    "or configuration of this chip");
  return text;
}

}  // namespace vrxtool
