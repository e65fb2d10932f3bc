// CPU cost of building one transfer's MPSSE bytes in the libftdi1 FTCSPI
// (argument checks and command bytes, into a buffer kept between calls),
// beside one call of the null FTCSPI with the same arguments.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/null_ftcspi.h"
#include "ftdi/mpsse/mpsse_transfer.h"

namespace vrxbench {
namespace {

using vrx::ftdi::Bytes;
using vrx::ftdi::PinState;

// Holds the arguments for both sides of each comparison, with arrays at full size although at most
// four data bytes are written.
struct Arguments {
  std::uint32_t start[4] = {0, 1, 1, 0};
  std::uint32_t wait[4] = {};
  std::uint32_t high_pins[8] = {};
  std::uint32_t returned = 0;
  std::uint8_t control[256] = {0x66};
  std::uint8_t data[65536] = {0x12, 0x34, 0x56, 0x78};
};
// Static storage keeps the 64 KiB data array off the stack.
Arguments a;

// n counts data bytes while the call also takes bits, hence 8 * n. DoNotOptimize keeps the result
// in use.
void BM_NullFtcspiWrite(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ftcspi_write(1, a.start, 1, 0, 8, a.control, 1, 1,
                                          8 * n, a.data, n, a.wait,
                                          a.high_pins));
}
// Lengths 1 to 4 match the data bytes of the library's runs, from a single register up to the
// tuning word.
BENCHMARK(BM_NullFtcspiWrite)->DenseRange(1, 4);

void BM_BuildWrite(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  // Built once outside the loop, so the timing covers only checking and appending.
  const vrx::ftdi::WriteCall call{a.start, 1,      0, 8,      a.control,  1, 1,
                                  8 * n,   a.data, n, a.wait, a.high_pins};
  PinState pins{0x00, 0x0f, 0x0f};
  Bytes out;
  // clear keeps the capacity, so a transfer of up to 64 bytes causes no allocation inside the
  // loop.
  out.reserve(64);
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(vrx::ftdi::check_write(call, pins));
    vrx::ftdi::append_write(call, pins, out);
    benchmark::DoNotOptimize(out.data());
  }
  // The buffer is cleared on every pass, so this is the size of one transfer and not the total.
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_BuildWrite)->DenseRange(1, 4);

void BM_NullFtcspiRead(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ftcspi_read(1, a.start, 1, 0, 8, a.control, 1, 1,
                                         0, 8, a.data, &a.returned,
                                         a.high_pins));
}
BENCHMARK(BM_NullFtcspiRead);

// Times the reply handling as well as the command bytes, since a read is complete only once its
// data reaches the caller.
void BM_BuildRead(benchmark::State& state) {
  const vrx::ftdi::ReadCall call{a.start,   1,      0,           8,
                                 a.control, 1,      1,           0,
                                 8,         a.data, &a.returned, a.high_pins};
  const PinState pins{0x00, 0x0f, 0x0f};
  Bytes out;
  out.reserve(64);
  // A fixed byte takes the place of the device's answer to an 8-bit read, so no USB time is
  // measured.
  const std::uint8_t reply = 0x5a;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(vrx::ftdi::check_read(call, pins));
    vrx::ftdi::append_read(call, pins, out);
    vrx::ftdi::deliver_reply(&reply, vrx::ftdi::reply_bytes(8), call);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_BuildRead);

}  // namespace
}  // namespace vrxbench

BENCHMARK_MAIN();
