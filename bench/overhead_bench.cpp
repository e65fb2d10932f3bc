// CPU cost of each export beyond its FTCSPI calls: every export runs against
// the null FTCSPI, and beside it the bare cost of the same FTCSPI calls made
// directly. The summary gives ns per export call, ns of the bare calls, the
// difference, the ratio and heap allocations per call (must be 0). The
// exports that wait are timed in CPU time, which includes what their sleeps
// cost the processor, not the sleeping itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "VRX5120.h"
#include "bench/heap_counter.h"
#include "bench/null_ftcspi.h"

namespace vrxbench {
namespace {

constexpr std::uint32_t kHandle = 1;

struct Records {
  STCOMMon common{1, 0, 1, 0, 1, 1, 1, 0};
  STTXCFG tx{1, 0, 1, 9, 7};
  STPLLCFG pll{1, 1, 1, 3, 200};
  STFREQNCO freq{10000000};
  STPHINCO phase{0x1234};
  STDAC_CFG cfg{0, 1, 0x20, 0x41, 0x900};
  STDAC_AUX aux{1, 0x400};
  PLLTest pll_test{1, 1};
  DACTest01 dac01{0x7f};
  DACTest23 dac23{5, 3};
  Functional_test functional{1, 0, 1, 0x0a};
  name minus_in{1, 1};
  VRX_5120 row{0x01, 0x5a};
  OUTCTRL out_ctrl{};
  OUTFREQNCO out_freq{};
  OUTPHINCO out_phase{};
  OUTDAC_CFG out_cfg{};
  OUTDAC_AUX out_aux{};
  readVRX_5120 value{};
  rdVRX_5120 all{};
  ADDVAL echo{};
};
Records r;

struct Case {
  const char* name;
  std::uint32_t writes;
  std::uint32_t reads;
  benchmark::IterationCount iterations;  // 0: let the library choose
  std::function<std::int32_t()> call;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"COMMon", 1, 0, 0,
       [] { return COMMon(kHandle, &r.common, &r.out_ctrl); }},
      {"TXCFG", 1, 0, 0, [] { return TXCFG(kHandle, &r.tx, &r.out_ctrl); }},
      {"PLLCFG", 1, 0, 0, [] { return PLLCFG(kHandle, &r.pll, &r.out_ctrl); }},
      {"FREQNCO", 1, 0, 0,
       [] { return FREQNCO(kHandle, &r.freq, 100000000, 1, &r.out_freq); }},
      {"PHINCO", 1, 0, 0,
       [] { return PHINCO(kHandle, &r.phase, &r.out_phase); }},
      {"DAC_A_CFG", 1, 0, 0,
       [] { return DAC_A_CFG(kHandle, &r.cfg, &r.out_cfg); }},
      {"DAC_B_CFG", 1, 0, 0,
       [] { return DAC_B_CFG(kHandle, &r.cfg, &r.out_cfg); }},
      {"DAC_A_AUX", 1, 0, 0,
       [] { return DAC_A_AUX(kHandle, &r.aux, &r.out_aux); }},
      {"DAC_B_AUX", 1, 0, 0,
       [] { return DAC_B_AUX(kHandle, &r.aux, &r.out_aux); }},
      {"DAC_Current", 6, 0, 0,
       [] {
         return DAC_Current(kHandle, &r.pll_test, &r.dac01, &r.dac01, &r.dac23,
                            &r.dac23, &r.functional);
       }},
      {"minus", 1, 0, 0, [] { return minus(kHandle, &r.minus_in); }},
      {"read_reg(read_all 0)", 0, 1, 400,
       [] { return read_reg(kHandle, 0x02, &r.value, 0, nullptr); }},
      {"read_reg(read_all 1)", 0, 27, 40,
       [] { return read_reg(kHandle, 0x02, &r.value, 1, &r.all); }},
      {"load_excel", 1, 0, 10,
       [] { return load_excel(kHandle, &r.row, &r.echo); }},
      {"write_reg", 9, 0, 3,
       [] {
         return write_reg(kHandle, &r.common, &r.tx, &r.pll, &r.freq, &r.phase,
                          &r.cfg, &r.cfg, &r.aux, &r.aux);
       }},
  };
  return all;
}

// The same FTCSPI calls the library makes, with the same fixed arguments,
// from buffers set up once.
void bare_calls(std::uint32_t writes, std::uint32_t reads) {
  static std::uint32_t start[FTCSPI_CONDITION_WORDS] = FTCSPI_START_CONDITION;
  static std::uint32_t wait_complete[FTCSPI_CONDITION_WORDS] = {};
  static std::uint32_t high_pins[FTCSPI_HIGH_PIN_WORDS] = {};
  static std::uint32_t returned = 0;
  static std::uint8_t control[256];
  static std::uint8_t data[65536];
  for (std::uint32_t i = 0; i < writes; ++i)
    benchmark::DoNotOptimize(
        ftcspi_write(kHandle, start, FTCSPI_MSB_FIRST, FTCSPI_FALLING_EDGE,
                     FTCSPI_CONTROL_BITS, control, FTCSPI_CONTROL_BYTES,
                     FTCSPI_WITH_DATA, 8, data, 1, wait_complete, high_pins));
  for (std::uint32_t i = 0; i < reads; ++i)
    benchmark::DoNotOptimize(ftcspi_read(
        kHandle, start, FTCSPI_MSB_FIRST, FTCSPI_FALLING_EDGE,
        FTCSPI_CONTROL_BITS, control, FTCSPI_CONTROL_BYTES, FTCSPI_MSB_FIRST,
        FTCSPI_FALLING_EDGE, FTCSPI_READ_BITS, data, &returned, high_pins));
}

// One call outside the timing counts its FTCSPI calls and heap allocations
// exactly; the timed loop then runs the call alone.
void export_bench(benchmark::State& state, const Case& c) {
  const std::uint64_t calls_before = null_ftcspi_calls();
  const std::uint64_t heap_before = heap_allocations();
  benchmark::DoNotOptimize(c.call());
  const std::uint64_t heap = heap_allocations() - heap_before;
  const std::uint64_t calls = null_ftcspi_calls() - calls_before;
  for (auto _ : state) benchmark::DoNotOptimize(c.call());
  state.counters["ftcspi_calls"] = static_cast<double>(calls);
  state.counters["heap_allocs"] = static_cast<double>(heap);
}

// Called through a pointer, as the export is through its std::function, so
// that the pair differs only by what the library does.
void bare_bench(benchmark::State& state, const Case& c) {
  void (*volatile calls)(std::uint32_t, std::uint32_t) = bare_calls;
  for (auto _ : state) calls(c.writes, c.reads);
}

// Console output as usual, then one line per export from its pair of runs.
class Summary : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) results_[run.run_name.function_name] = run;
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %9s %9s %9s %7s %6s %6s\n", "export", "ns/call",
                "bare ns", "extra ns", "ratio", "calls", "allocs");
    for (const Case& c : cases()) {
      const auto e = results_.find(std::string("export/") + c.name);
      const auto b = results_.find(std::string("bare/") + c.name);
      if (e == results_.end() || b == results_.end()) continue;
      const double ns = e->second.GetAdjustedCPUTime();
      const double bare = b->second.GetAdjustedCPUTime();
      const double calls = e->second.counters.at("ftcspi_calls").value;
      const double allocs = e->second.counters.at("heap_allocs").value;
      std::printf("%-22s %9.1f %9.1f %9.1f %7.2f %6.0f %6.0f\n", c.name, ns,
                  bare, ns - bare, ns / bare, calls, allocs);
      if (allocs != 0) failed = true;
      if (calls != c.writes + c.reads) failed = true;
    }
  }

  bool failed = false;

 private:
  std::map<std::string, Run> results_;
};

// The benchmark is worthless if the library is bound to another FTCSPI or
// if allocations go uncounted.
bool setup_is_sound() {
  const std::uint64_t before = null_ftcspi_calls();
  minus(kHandle, &r.minus_in);
  if (null_ftcspi_calls() != before + 1) {
    std::fprintf(stderr, "the library is not bound to the null FTCSPI\n");
    return false;
  }
  const std::uint64_t heap_before = heap_allocations();
  auto* probe = new std::string(100, 'x');
  benchmark::DoNotOptimize(probe);
  delete probe;
  if (heap_allocations() == heap_before) {
    std::fprintf(stderr, "heap allocations are not counted\n");
    return false;
  }
  return true;
}

}  // namespace
}  // namespace vrxbench

int main(int argc, char** argv) {
  using namespace vrxbench;
  benchmark::Initialize(&argc, argv);
  if (!setup_is_sound()) return 1;
  for (const Case& c : cases()) {
    auto* e = benchmark::RegisterBenchmark(
        (std::string("export/") + c.name).c_str(), export_bench, c);
    auto* b = benchmark::RegisterBenchmark(
        (std::string("bare/") + c.name).c_str(), bare_bench, c);
    e->Unit(benchmark::kNanosecond);
    b->Unit(benchmark::kNanosecond);
    if (c.iterations != 0) e->Iterations(c.iterations);
  }
  Summary summary(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  if (summary.failed) {
    std::fprintf(stderr,
                 "an export allocated or made the wrong FTCSPI calls\n");
    return 1;
  }
  return 0;
}
