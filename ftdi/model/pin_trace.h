#pragma once
// What an MPSSE engine model put on SK, DO, DI and CS, as a VCD file that
// waveform viewers open beside a logic analyser's capture. VRX5120_TRACE
// names the file. A process has one trace, written by one engine at a time:
// the first one created, and once it is gone the next one created, on the
// same time line. Bits are timed by the SK clock set; the time between them
// is what the engine's owner says has passed.
#include <cstdint>
#include <cstdio>

namespace vrx::ftdi::model {

struct PinLevels {
  bool sk;
  bool data_out;
  bool data_in;
  bool chip_select;
  bool operator==(const PinLevels&) const = default;
};

// The steady clock in nanoseconds: the time that really passed.
std::uint64_t steady_clock_ns();

class PinTrace {
 public:
  // The process's trace, if VRX5120_TRACE names a file that could be
  // created and no engine holds it; else nullptr.
  static PinTrace* claim();
  // Ends the holder's part: the levels stay as they were.
  void release();

  void advance_ps(std::uint64_t ps) { now_ps_ += ps; }
  // The levels from now on; only changes are written.
  void levels(const PinLevels& pins);
  // Puts out what was written, for a viewer to read while the run goes on.
  void flush() { std::fflush(file_); }

 private:
  explicit PinTrace(std::FILE* file);
  void stamp();

  std::FILE* file_;
  std::uint64_t now_ps_ = 0;
  std::uint64_t stamped_ns_ = 0;
  bool any_stamp_ = false;
  bool held_ = false;
  PinLevels last_{};
  bool any_levels_ = false;
};

}  // namespace vrx::ftdi::model
