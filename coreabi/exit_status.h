#pragma once
// The vrx5120 tool's exit statuses. The tool ends with them, and a refusal
// of the front-end core carries the one it ends the tool with (a failure
// answer's "exit").
namespace vrxcoreabi {

enum ExitStatus : int {
  kExitOk = 0,
  kExitMismatch = 1,    // apply --verify: a register reads back differently
  kExitBadInput = 2,    // command line, table, configuration, state file, name
  kExitNoLibrary = 3,   // the library or one of its exports is missing
  kExitCallFailed = 4,  // an export returned a failure result
  // Sent, then a later step failed: the state file or call log could not
  // be written, or the results could not be put out.
  kExitAfterSending = 5,
  kExitNoAdapter = 6,  // no adapter, or not the one asked for, or in use
};

}  // namespace vrxcoreabi
