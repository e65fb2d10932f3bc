/*
 * Writes the level changes of four pins as VCD text. The holder of a claim moves time on with
 * advance_ps, which writes nothing, and reports pin states through levels, which puts a time stamp
 * before the pins that changed. Time, last levels and the held flag live in one object that
 * outlasts its holders, so a later holder continues the same file where the earlier one stopped.
 * The mutex covers claiming and releasing alone; the calls in between rely on there being a single
 * holder.
 */
#include "ftdi/model/pin_trace.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace vrx::ftdi::model {

namespace {

constexpr char kSk = 'k';
constexpr char kDataOut = 'o';
constexpr char kDataIn = 'i';
constexpr char kChipSelect = 'c';

std::mutex& claim_mutex() {
  static std::mutex mutex;
  return mutex;
}

void write_header(std::FILE* file) {
  std::fputs(
      "$version VRX5120 MPSSE engine model $end\n"
      "$timescale 1 ns $end\n"
      "$scope module adbus $end\n"
      "$var wire 1 k SK $end\n"
      "$var wire 1 o DO $end\n"
      "$var wire 1 i DI $end\n"
      "$var wire 1 c CS $end\n"
      "$upscope $end\n"
      "$enddefinitions $end\n",
      file);
}

}  // namespace

std::uint64_t steady_clock_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

PinTrace::PinTrace(std::FILE* file) : file_(file) { write_header(file_); }

PinTrace* PinTrace::claim() {
  const std::lock_guard lock(claim_mutex());
  // Never destroyed: engines in static storage release it at exit, after
  // this file's statics would be gone. Every release flushes it.
  static PinTrace* const trace = []() -> PinTrace* {
    const char* path = std::getenv("VRX5120_TRACE");
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return nullptr;
    return new PinTrace(file);
  }();
  if (trace == nullptr || trace->held_) return nullptr;
  trace->held_ = true;
  return trace;
}

void PinTrace::release() {
  const std::lock_guard lock(claim_mutex());
  // The last levels last until the end of the last bit.
  stamp();
  flush();
  held_ = false;
}

void PinTrace::levels(const PinLevels& pins) {
  // Until the first call any_levels_ is false, so that call writes all four pins, even those that
  // equal the zeroed last_.
  if (any_levels_ && pins == last_) return;
  stamp();
  const auto put = [this](bool before, bool now, char id) {
    if (any_levels_ && before == now) return;
    std::fputc(now ? '1' : '0', file_);
    std::fputc(id, file_);
    std::fputc('\n', file_);
  };
  put(last_.sk, pins.sk, kSk);
  put(last_.data_out, pins.data_out, kDataOut);
  put(last_.data_in, pins.data_in, kDataIn);
  put(last_.chip_select, pins.chip_select, kChipSelect);
  last_ = pins;
  any_levels_ = true;
}

void PinTrace::stamp() {
  // Rounding happens only here, while now_ps_ keeps the full picoseconds, so fractions do not add
  // up to drift: two steps of 1500 ps are stamped #1 and #3.
  const std::uint64_t ns = now_ps_ / 1000U;
  if (any_stamp_ && ns == stamped_ns_) return;
  std::fprintf(file_, "#%llu\n", static_cast<unsigned long long>(ns));
  stamped_ns_ = ns;
  any_stamp_ = true;
}

}  // namespace vrx::ftdi::model
