// Precision of the waits: the exports that wait, each timed call by call
// against the simulated chip, as measured time over the time they must wait
// at least, and the processor time of the calling thread over that time
// (what spinning to the deadline costs, with the transfers and the sleeps'
// own system calls). A ratio below 1 would be a wait cut short and fails the
// benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/waits/wait_cases.h"

namespace vrxbench {
namespace {

void wait_bench(benchmark::State& state, const WaitCase& c) {
  for (auto _ : state) {
    const WaitTiming t = time_call(c);
    state.SetIterationTime(t.seconds);
    state.counters["ratio"] = t.ratio;
    state.counters["cpu"] = t.cpu_seconds / t.seconds;
  }
}

double max_of(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}
double min_of(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Console output as usual, then the ratios and CPU shares of each export in
// one line.
class Summary : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      auto& r = results_[run.run_name.function_name];
      r["ratio " + run.aggregate_name] = run.counters.at("ratio").value;
      r["cpu " + run.aggregate_name] = run.counters.at("cpu").value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %9s %5s %9s %9s %9s %7s %7s %7s\n", "export",
                "mandated", "calls", "median", "max", "min", "aim", "cpu med",
                "cpu max");
    for (const WaitCase& c : wait_cases()) {
      const auto found = results_.find(c.name);
      if (found == results_.end()) continue;
      auto& r = found->second;
      std::printf("%-22s %6.0f ms %5d %9.4f %9.4f %9.4f %7.3f %7.3f %7.3f%s\n",
                  c.name, c.mandated_ms, c.calls, r["ratio median"],
                  r["ratio max"], r["ratio min"], c.aim, r["cpu median"],
                  r["cpu max"],
                  r["ratio median"] <= c.aim && r["cpu median"] <= kCpuShareAim
                      ? ""
                      : "  (above the aim)");
      if (r["ratio min"] < 1.0) short_wait = true;
    }
  }

  bool short_wait = false;

 private:
  std::map<std::string, std::map<std::string, double>> results_;
};

}  // namespace
}  // namespace vrxbench

int main(int argc, char** argv) {
  using namespace vrxbench;
  benchmark::Initialize(&argc, argv);
  for (const WaitCase& c : wait_cases())
    benchmark::RegisterBenchmark(c.name, wait_bench, c)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(c.calls)
        ->ComputeStatistics("max", max_of)
        ->ComputeStatistics("min", min_of)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  Summary summary(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  if (summary.short_wait) {
    std::fprintf(stderr, "a call returned before its waits were over\n");
    return 1;
  }
  return 0;
}
