// The waits' timing program: the wait benchmark's table without Google
// Benchmark, so that the Windows build has it too (scripts/bench-wine runs
// it under wine). Each export that waits is called as often as its case
// says; the table gives the ratios of call time over the time it must wait
// at least (median, maximum, minimum) and the calling thread's processor
// time over the time of all its calls (Windows may count that time only on
// its tick, so it is summed over the calls). Beside them, the same ratio
// for the first call of a process: the median and maximum over fresh
// processes (this program run again with --first-call), each making that
// one call and nothing before it. Exits 1 if a call returned before its
// waits were over. Arguments: N runs every case N times as often; F fresh
// processes per case (default 20).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/fresh_process.h"
#include "bench/waits/wait_cases.h"

namespace {

double median_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One call of a case, the first of this process: its ratio on stdout.
int first_call(const char* index_text) {
  const auto cases = vrxbench::wait_cases();
  const int index = std::atoi(index_text);
  if (index < 0 || static_cast<std::size_t>(index) >= cases.size()) return 2;
  std::printf(
      "%.6f\n",
      vrxbench::time_call(cases[static_cast<std::size_t>(index)]).ratio);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vrxbench;
  if (argc == 3 && std::string_view(argv[1]) == "--first-call")
    return first_call(argv[2]);
  const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int fresh = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  bool short_wait = false;
  bool fresh_failed = false;
  std::printf("%-22s %9s %5s %9s %9s %9s %7s %7s | %5s %9s %9s\n", "export",
              "mandated", "calls", "median", "max", "min", "aim", "cpu",
              "first", "median", "max");
  const auto cases = wait_cases();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const WaitCase& c = cases[index];
    std::vector<double> ratios;
    double seconds = 0;
    double cpu_seconds = 0;
    for (int i = 0; i < c.calls * times; ++i) {
      const WaitTiming t = time_call(c);
      ratios.push_back(t.ratio);
      seconds += t.seconds;
      cpu_seconds += t.cpu_seconds;
    }
    std::vector<double> firsts;
    for (int i = 0; i < fresh; ++i)
      if (const auto ratio =
              first_call_in_fresh_process(static_cast<int>(index)))
        firsts.push_back(*ratio);
      else
        fresh_failed = true;
    const double median = median_of(ratios);
    const double first = firsts.empty() ? 0 : median_of(firsts);
    const double cpu = cpu_seconds / seconds;
    std::printf(
        "%-22s %6.0f ms %5zu %9.4f %9.4f %9.4f %7.3f %7.3f | %5zu "
        "%9.4f %9.4f%s\n",
        c.name, c.mandated_ms, ratios.size(), median,
        *std::max_element(ratios.begin(), ratios.end()),
        *std::min_element(ratios.begin(), ratios.end()), c.aim, cpu,
        firsts.size(), first,
        firsts.empty() ? 0 : *std::max_element(firsts.begin(), firsts.end()),
        median <= c.aim && first <= c.aim ? "" : "  (a median above the aim)");
    std::fflush(stdout);
    if (*std::min_element(ratios.begin(), ratios.end()) < 1.0)
      short_wait = true;
    for (double r : firsts)
      if (r < 1.0) short_wait = true;
  }
  if (fresh_failed)
    std::fprintf(stderr, "a fresh process did not report its first call\n");
  if (short_wait) {
    std::fprintf(stderr, "a call returned before its waits were over\n");
    return 1;
  }
  return fresh_failed ? 1 : 0;
}
