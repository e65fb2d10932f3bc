// The call log (VRXSIM_LOG): every transfer as a line, appended as it
// happens, so that it outlives a killed process and lines of processes
// sharing the file never mix.
#include <cstdio>

#include "sim/sim_state.h"
#include "sim/state/persistence.h"

namespace vrxsim {

namespace {
std::string hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(byte));
  return text;
}
}  // namespace

std::string describe_transfer(const vrxsim_call& call) {
  std::string line = call.kind == VRXSIM_WRITE ? "write" : "read";
  // Appended piece by piece: GCC 12's -Wrestrict misfires on
  // " " + std::string in Release builds.
  line.append(" ").append(hex(call.control_byte));
  if (call.kind == VRXSIM_WRITE)
    for (std::uint32_t i = 0; i < call.data_bytes && i < VRXSIM_MAX_DATA; ++i)
      line.append(" ").append(hex(call.data[i]));
  if (call.kind == VRXSIM_READ && call.status == 0)
    line.append(" -> ").append(hex(call.read_value));
  if (call.status != 0)
    line.append(" (status ").append(std::to_string(call.status)).append(")");
  return line;
}

void log_transfer(State& s, const vrxsim_call& call) {
  if (!s.settings.log || s.call_log_failed) return;
  std::string error;
  if (!s.call_log.is_open() && !s.call_log.open(*s.settings.log, &error)) {
    s.call_log_failed = true;
    s.call_log_error = error;
    report("cannot write the call log " + shown(*s.settings.log) + ": " +
           error + "; transfers are not logged");
    return;
  }
  if (s.call_log.append(describe_transfer(call) + "\n", &error)) return;
  s.call_log_failed = true;
  s.call_log_error = error;
  report("cannot write the call log " + shown(*s.settings.log) + ": " + error +
         "; transfers from here on are not logged");
}

std::string call_log_failure(const State& s) {
  return "I/O error: the call log " + shown(*s.settings.log) +
         " could not be written (" + s.call_log_error +
         "): transfers from then on are not in it; the adapter was closed "
         "all the same";
}

}  // namespace vrxsim
