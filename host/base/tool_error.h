#pragma once
// The one exception type of the tool: a message for the user and the exit
// status it ends the program with.
#include <stdexcept>
#include <string>

namespace vrxtool {

enum ExitStatus : int {
  kExitOk = 0,
  kExitMismatch = 1,    // apply --verify: a register reads back differently
  kExitBadInput = 2,    // command line, table, configuration, state file
  kExitNoLibrary = 3,   // the library or one of its exports is missing
  kExitCallFailed = 4,  // an export returned a failure result
  // Sent, then a later step failed: the state file or call log could not
  // be written, or the results could not be put out.
  kExitAfterSending = 5,
  kExitNoAdapter = 6,  // no adapter, or not the one asked for, or in use
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status), message_(message) {}
  ExitStatus status() const noexcept { return status_; }
  // The whole message; what() ends at a NUL byte that came from a file.
  const std::string& message() const noexcept { return message_; }

 private:
  ExitStatus status_;
  std::string message_;
};

inline ToolError bad_input(const std::string& message) {
  return ToolError(kExitBadInput, message);
}

}  // namespace vrxtool
