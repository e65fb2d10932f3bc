#pragma once
// The one exception type inside the core: the whole message for the user,
// the tool's exit status for it, and where in the input it points. The
// entry points turn it into a failure answer; it never leaves the library.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "coreabi/exit_status.h"

namespace vrxcore {

// The tool's exit statuses, which the core's refusals end it with.
using vrxcoreabi::ExitStatus;
using enum vrxcoreabi::ExitStatus;

class CoreError : public std::runtime_error {
 public:
  CoreError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status), message_(message) {}
  ExitStatus status() const noexcept { return status_; }
  // The whole message; what() ends at a NUL byte that came from a file.
  const std::string& message() const noexcept { return message_; }

  // Where it points: the input's bad lines (a table's, ascending), the line
  // of a configuration's fault, the record ("TXCFG") or "RECORD.FIELD", the
  // block of a set.
  std::vector<int> lines;
  std::optional<int> line;
  std::optional<std::string> field;
  std::optional<std::string> block;

  CoreError& at_line(int number) {
    line = number;
    lines = {number};
    return *this;
  }
  CoreError& naming(std::string what) {
    field = std::move(what);
    return *this;
  }

 private:
  ExitStatus status_;
  std::string message_;
};

inline CoreError bad_input(const std::string& message) {
  return CoreError(kExitBadInput, message);
}

}  // namespace vrxcore
