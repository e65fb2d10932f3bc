#pragma once
// The one exception type of the tool: a message for the user and the exit
// status it ends the program with.
#include <stdexcept>
#include <string>

#include "coreabi/exit_status.h"

namespace vrxtool {

// The exit statuses, which the core's refusals carry too.
using vrxcoreabi::ExitStatus;
using enum vrxcoreabi::ExitStatus;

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
