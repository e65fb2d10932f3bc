// The record of every open, initialisation and close: kept in memory for the
// control API and, when VRXSIM_DEVICE_LOG names a file, appended to it line
// by line as each call returns, so that it outlives a killed process.
#include <cstdio>

#include "sim/sim_state.h"

namespace vrxsim {

namespace {

std::string hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

std::string describe(const vrxsim_device_call& call) {
  std::string line;
  switch (call.kind) {
    case VRXSIM_DEVICE_OPEN:
      line = "open \"" + std::string(call.name) + "\"@" + hex32(call.location);
      if (call.status == 0) line += " -> " + hex32(call.handle);
      break;
    case VRXSIM_DEVICE_INIT:
      line = "init " + hex32(call.handle) + " divisor " +
             std::to_string(call.divisor);
      break;
    default:
      line = "close " + hex32(call.handle);
      break;
  }
  if (call.status != 0) line += " status " + std::to_string(call.status);
  return line + "\n";
}

}  // namespace

void log_device_call(State& s, const vrxsim_device_call& call) {
  s.device_log.push_back(call);
  if (s.device_log_path.empty()) return;
  // Opened for each line: a file removed in between is made again.
  AppendFile file;
  std::string error;
  if (file.open(s.device_log_path, &error)) file.append(describe(call), &error);
}

}  // namespace vrxsim
