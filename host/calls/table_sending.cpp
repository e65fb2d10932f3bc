/*
 * Sends a register table one load_excel call at a time, then compares the chip's registers with
 * the values the table should have left there. A failed row is counted and reported without
 * stopping the rest. While rows go out, the loop shares three atomic counters with a cleanup
 * action, which uses them on an interruption to tell how far the sending got. Verifying is a
 * separate call for after the sending, and works from the table's expected map rather than its
 * rows.
 */
#include "calls/table_sending.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <thread>

#include "base/hex_text.h"
#include "calls/register_reads.h"
#include "chip/library_waits.h"
#include "chip/run_lookup.h"
#include "core/core_text.h"
#include "process/interruption.h"
#include "run/export_under_way.h"
#include "spi/command_byte.h"

namespace vrxtool {

namespace {

// Stands on the runs covering the same registers as read_reg's list. A register wrongly taken as
// listed would not be read, and verify_table's lookup of it would throw.
bool in_read_back_list(std::uint8_t address) {
  return run_of_register(address) != nullptr;
}

using Expected = ExpectedRegister;

// Reads the registers: one read_reg with read_all for the list (addressed
// at a register outside it, if the table wrote one), single reads for any
// other registers outside the list.
Registers read_back(Session& s,
                    const std::map<std::uint8_t, Expected>& wanted) {
  std::vector<std::uint8_t> outside;
  for (const auto& [address, expected] : wanted)
    if (!in_read_back_list(address)) outside.push_back(address);
  // The full read also brings one register outside the list, so the loop below starts at 1. With
  // 0x15 and 0x1e written, 0x15 comes with the full read and 0x1e takes a single one.
  Registers values =
      read_all_registers(s, outside.empty() ? 0x00 : outside.front());
  for (std::size_t i = 1; i < outside.size(); ++i)
    values[outside[i]] = read_register(s, outside[i]);
  return values;
}

std::string register_name(std::uint8_t address) {
  const RunLayout* run = run_of_register(address);
  return hex(address) +
         (run != nullptr ? " (" + std::string(run->name) + ")" : std::string());
}

}  // namespace

std::size_t send_table(Session& s, const RegisterTable& table,
                       const std::string& name) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::size_t total = table.rows.size();
  std::size_t failed = 0;
  // Interrupted, the adapter is closed first: nothing more goes out. A row
  // under way then either went out before (its load_excel returns success
  // within its wait) or does not (its transfer fails).
  std::atomic<std::size_t> started{0};
  // started and returned hold row numbers counted from 1; they are equal when no load_excel is
  // under way.
  std::atomic<std::size_t> returned{0};
  std::atomic<std::size_t> succeeded{0};
  CleanupAction interrupted([&] {
    // Without an interruption there is nothing to close or report.
    if (interruption_name().empty()) return;
    s.close_adapter();
    using namespace std::chrono_literals;
    // The limit keeps a load_excel that does not return from holding up the exit for good.
    const auto give_up = Clock::now() + 2s;
    // A row that took the handle just before the close starts just after.
    std::this_thread::sleep_for(20ms);
    while (returned.load() != started.load() && Clock::now() < give_up)
      std::this_thread::sleep_for(5ms);
    // With started at 5 and returned still at 4, the fate of row 5 is not known, and the message
    // says so.
    const bool unknown = returned.load() != started.load();
    std::cerr << name << ": " << succeeded.load() << " of " << total
              << " rows sent before the interruption"
              << (unknown ? " (and perhaps the one under way)" : "") << "\n";
  });
  // Opened before the first progress line, which then follows the
  // adapter's own lines.
  s.handle.get();
  s.progress.update(rows_text(0, total, kTableRowSeconds * double(total)), 0.0);
  for (std::size_t i = 0; i < total; ++i) {
    const TableRow& row = table.rows[i];
    const VRX_5120 record{row.command, row.value};
    ADDVAL echo{};
    const std::uint32_t handle = s.handle;
    started.store(i + 1);
    const std::int32_t result = s.api.load_excel(handle, &record, &echo);
    // Counted before returned is stored: once the cleanup sees returned equal to started,
    // succeeded already includes that row.
    if (result == VRX5120_OK) ++succeeded;
    returned.store(i + 1);
    // Interrupted: the cleanup reports; the adapter is closed under it.
    if (!interruption_name().empty())
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    if (result != VRX5120_OK) {
      ++failed;
      std::cerr << (s.progress.animated() ? "\n" : "") << name << ":"
                << row.line << ": row " << hex(row.command) << ","
                << hex(row.value)
                << ": load_excel failed: " << describe_result(result) << "\n";
    }
    const double elapsed =
        std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t done = i + 1;
    // The estimate uses the measured average but does not go below the library's own wait. If 10
    // rows took 4 s and that wait is under 0.4 s, 5 rows left show as 2 s.
    const double per_row = std::max(kTableRowSeconds, elapsed / double(done));
    // The loop body runs only when total is above 0, so the fraction has no zero divisor.
    s.progress.update(rows_text(done, total, per_row * double(total - done)),
                      double(done) / double(total));
  }
  // Each row has returned by now, so the cleanup has nothing left to wait for.
  interrupted.dismiss();
  const double elapsed =
      std::chrono::duration<double>(Clock::now() - start).count();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", elapsed);
  s.progress.finish(
      "rows " + std::to_string(total) + "/" + std::to_string(total) +
      " sent in " +
      (elapsed < 60 ? std::string(seconds) : duration_text(elapsed)));
  return failed;
}

bool verify_table(Session& s, const RegisterTable& table, Registers* read,
                  Registers* wrote) {
  const auto& expected = table.expected;
  if (wrote != nullptr)
    for (const auto& [address, want] : expected) (*wrote)[address] = want.value;
  // Nothing to compare counts as a match; no read_reg is made and read is left untouched.
  if (expected.empty()) {
    s.out << "verify: no row writes a register (all have the read flag set)\n";
    return true;
  }
  Registers values;
  {
    // The inner block ends under_way once the reads are done, before results are printed.
    const ExportUnderWay under_way("read_reg");
    values = read_back(s, expected);
  }
  if (read != nullptr) *read = values;
  std::size_t differ = 0;
  for (const auto& [address, want] : expected) {
    // at() finds the address because read_back covers each expected register, through the list or
    // singly.
    const std::uint8_t got = values.at(address);
    if (got == want.value) continue;
    ++differ;
    s.out << "verify: register " << register_name(address) << " reads "
          << hex(got) << ", line " << want.line << " wrote " << hex(want.value)
          << "\n";
  }
  const std::string written =
      std::to_string(expected.size()) +
      (expected.size() == 1 ? " register" : " registers") + " written";
  if (differ == 0)
    s.out << "verify: " << written << ", all read back as written\n";
  else
    s.out << "verify: " << written << ", " << differ << " read back "
          << "differently\n";
  return differ == 0;
}

}  // namespace vrxtool
