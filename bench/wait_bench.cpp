// Precision of the waits: the exports that wait, each timed call by call
// against the simulated chip, as measured time over the time they must wait
// at least. A ratio below 1 would be a wait cut short; the aim on Linux is
// within 1.001 for write_reg and 1.05 for read_reg.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"

namespace vrxbench {
namespace {

constexpr std::uint32_t kHandle = 1;

struct Case {
  const char* name;
  // The least time one call must take, in milliseconds; it divides the measured time, so it must
  // not be 0.
  double mandated_ms;
  // Needs to be at least 2: Google Benchmark computes no aggregates from a single repetition, and
  // the summary is built from aggregates alone.
  int repetitions;
  // Compared with the median only; 0 means no target, and the table then shows "-".
  double target;  // ratio aimed at
  std::function<std::int32_t()> call;
};

// The records are static so that the lambdas can use them without capturing and they outlive this
// call; every repetition reuses the same ones.
const std::vector<Case>& cases() {
  static STCOMMon common{};
  static STTXCFG tx{};
  static STPLLCFG pll{};
  static STFREQNCO freq{};
  static STPHINCO phase{};
  static STDAC_CFG cfg{};
  static STDAC_AUX aux{};
  static readVRX_5120 value{};
  static rdVRX_5120 all{};
  static VRX_5120 row{0x01, 0x5a};
  static ADDVAL echo{};
  static const std::vector<Case> list = {
      {"write_reg", 2550, 6, 1.001,
       [] {
         return write_reg(kHandle, &common, &tx, &pll, &freq, &phase, &cfg,
                          &cfg, &aux, &aux);
       }},
      {"read_reg(read_all 1)", 27, 60, 1.05,
       [] { return read_reg(kHandle, 0x02, &value, 1, &all); }},
      {"load_excel", 150, 20, 0,
       [] { return load_excel(kHandle, &row, &echo); }},
  };
  return list;
}

void wait_bench(benchmark::State& state, const Case& c) {
  for (auto _ : state) {
    vrxsim_reset();  // keeps the chip's call log short
    // The clock starts after the reset, so that only the export's own time enters the ratio.
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(c.call());
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    // Seconds become milliseconds before the division: a load_excel call that took 0.153 s gives
    // 153 / 150 = 1.02. The counter is overwritten on each pass, so it stands for one call only
    // while the benchmark runs a single iteration per repetition.
    state.counters["ratio"] = took.count() * 1000.0 / c.mandated_ms;
  }
}

double max_of(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}
double min_of(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Console output as usual, then the ratios of each export in one line.
class Summary : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Statistics of the counter arrive as aggregate runs, stored here by benchmark name and then
    // by "median", "max" or "min".
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate)
        ratios_[run.run_name.function_name][run.aggregate_name] =
            run.counters.at("ratio").value;
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %9s %5s %9s %9s %9s %7s\n", "export", "mandated",
                "calls", "median", "max", "min", "target");
    for (const Case& c : cases()) {
      const auto found = ratios_.find(c.name);
      // A case left out by a benchmark filter has no results and gets no line.
      if (found == ratios_.end()) continue;
      // Indexing with a name that was never stored yields 0, so the names given to
      // ComputeStatistics in main must match those read here; a missing "min" would count as a
      // short wait.
      auto& r = found->second;
      std::printf("%-22s %6.0f ms %5d %9.4f %9.4f %9.4f", c.name, c.mandated_ms,
                  c.repetitions, r["median"], r["max"], r["min"]);
      if (c.target > 0)
        std::printf(" %7.3f%s\n", c.target,
                    r["median"] <= c.target ? "" : "  (median above)");
      else
        std::printf(" %7s\n", "-");
      // One short call is enough to fail the run, whereas a median above target is only marked in
      // the table.
      if (r["min"] < 1.0) short_wait = true;
    }
  }

  bool short_wait = false;

 private:
  std::map<std::string, std::map<std::string, double>> ratios_;
};

}  // namespace
}  // namespace vrxbench

int main(int argc, char** argv) {
  using namespace vrxbench;
  benchmark::Initialize(&argc, argv);
  // One iteration per repetition makes each repetition one call, so the statistics run over single
  // calls.
  for (const Case& c : cases())
    benchmark::RegisterBenchmark(c.name, wait_bench, c)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(c.repetitions)
        ->ComputeStatistics("max", max_of)
        ->ComputeStatistics("min", min_of)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  Summary summary(benchmark::ConsoleReporter::OO_Tabular);
  // Finalize runs within this call and sets short_wait, which is why the flag is read only
  // afterwards.
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  if (summary.short_wait) {
    std::fprintf(stderr, "a call returned before its waits were over\n");
    return 1;
  }
  return 0;
}
