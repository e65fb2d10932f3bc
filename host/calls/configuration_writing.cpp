/*
 * Sends a whole configuration through the single export write_reg and reports on it.
 * write_configuration_text() parses a text and passes the records to write_configuration(), which
 * makes the call through write_with_progress(), prints limits and notes, and checks the result
 * last so that they appear after a failure too. full_write_registers() works out the registers of
 * such a write from the records alone, without a session.
 */
#include "calls/configuration_writing.h"

#include <chrono>
#include <iostream>

#include "base/hex_text.h"
#include "base/tool_error.h"
#include "chip/library_waits.h"
#include "core/core_blocks.h"
#include "core/core_text.h"
#include "inputs/configuration.h"
#include "process/background_call.h"
#include "run/export_under_way.h"

namespace vrxtool {

namespace {

// Unlike FREQNCO's own export, write_reg takes neither r.clock nor r.multiplier_code, so those two
// have no part in this call.
std::int32_t call_write_reg(Session& s, CallRecords& r) {
  return s.api.write_reg(s.handle, &r.common, &r.txcfg, &r.pllcfg, &r.freqnco,
                         &r.phinco, &r.dac_a_cfg, &r.dac_b_cfg, &r.dac_a_aux,
                         &r.dac_b_aux);
}

// On a terminal the call runs on a second thread so that the line can move.
std::int32_t write_with_progress(Session& s, CallRecords& records) {
  using Clock = std::chrono::steady_clock;
  // A steady clock, so that a change of the system time cannot make the progress jump or run
  // backwards.
  const auto start = Clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  const auto text = [](double seconds) {
    char line[80];
    std::snprintf(line, sizeof line, "write_reg: %.1f of %.2f s", seconds,
                  kFullWriteSeconds);
    return std::string(line);
  };
  // Opened here, on this thread, where a failure to open can be reported.
  s.handle.get();
  std::int32_t result = 0;
  // Seconds are shown only where ticks will follow to move them; elsewhere the line names the
  // amount of work and the expected wait instead.
  s.progress.update(s.progress.animated()
                        ? text(0)
                        : "write_reg: sending " +
                              std::to_string(kFullWriteRuns) +
                              " register runs (" +
                              wait_text(vrx::blocks::kFullWriteWaitMs) + ")",
                    0);
  if (s.progress.animated()) {
    // result is written on the second thread and read on this one, which holds only because
    // call_with_ticks() returns after the call has ended.
    call_with_ticks([&] { result = call_write_reg(s, records); },
                    [&] {
                      // The share done is judged by time: write_reg is one call and reports
                      // nothing until it returns.
                      s.progress.update(text(elapsed()),
                                        elapsed() / kFullWriteSeconds);
                    },
                    std::chrono::milliseconds(100));
  } else {
    result = call_write_reg(s, records);
  }
  char done[80];
  std::snprintf(done, sizeof done, "write_reg: %zu register runs in %.2f s",
                kFullWriteRuns, elapsed());
  // Reached whatever result holds, so the progress line is finished before the caller prints a
  // report or throws.
  s.progress.finish(done);
  return result;
}

}  // namespace

int write_configuration_text(Session& s, const std::string& text,
                             const std::string& name) {
  return write_configuration(s, parse_configuration(text, name), name);
}

// records is a copy of its own, because write_reg gets pointers into it; the caller's records stay
// as they were.
int write_configuration(Session& s, CallRecords records,
                        const std::string& name) {
  const CallRecords before = records;
  std::int32_t result = 0;
  {
    // The inner block ends under_way as soon as the call is over, before the report is printed.
    const ExportUnderWay under_way("write_reg");
    result = write_with_progress(s, records);
  }
  if (result == VRX5120_OK)
    s.out << name << ": configuration written (" << kFullWriteRuns
          << " register runs)\n";
  // write_reg has no output record, so there are no sent bytes to hand over.
  const CallOutcome outcome =
      call_outcome("write_reg", before, records, std::nullopt);
  for (const LimitedValue& limited : outcome.limited)
    s.out << "  " << limited.text << "\n";
  for (const std::string& note : outcome.notes) s.out << "  " << note << "\n";
  check_result(result, "write_reg");
  return kExitOk;
}

// The same records stand for before and after, since no export runs in between. If an address is
// listed more than once, the later value stays.
Registers full_write_registers(const CallRecords& records) {
  Registers registers;
  for (const auto& [address, value] :
       call_outcome("write_reg", records, records, std::nullopt).registers)
    registers[address] = value;
  return registers;
}

}  // namespace vrxtool
