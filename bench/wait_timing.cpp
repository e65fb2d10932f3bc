// The waits' timing program: the wait benchmark's table without Google
// Benchmark, so that the Windows build has it too (scripts/bench-wine runs
// it under wine). Each export that waits is called as often as its case
// says; the table gives the ratios of call time over the time it must wait
// at least (median, maximum, minimum) and the calling thread's processor
// time over the time of all its calls (Windows may count that time only on
// its tick, so it is summed over the calls). Exits 1 if a call returned
// before its waits were over. An argument N runs every case N times as
// often.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/wait_cases.h"

int main(int argc, char** argv) {
  using namespace vrxbench;
  const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  bool short_wait = false;
  std::printf("%-22s %9s %5s %9s %9s %9s %7s %7s\n", "export", "mandated",
              "calls", "median", "max", "min", "aim", "cpu");
  for (const WaitCase& c : wait_cases()) {
    std::vector<double> ratios;
    double seconds = 0;
    double cpu_seconds = 0;
    for (int i = 0; i < c.calls * times; ++i) {
      const WaitTiming t = time_call(c);
      ratios.push_back(t.ratio);
      seconds += t.seconds;
      cpu_seconds += t.cpu_seconds;
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median =
        n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    const double cpu = cpu_seconds / seconds;
    std::printf("%-22s %6.0f ms %5zu %9.4f %9.4f %9.4f %7.3f %7.3f%s\n", c.name,
                c.mandated_ms, n, median, ratios.back(), ratios.front(), c.aim,
                cpu, median <= c.aim ? "" : "  (median above the aim)");
    std::fflush(stdout);
    if (ratios.front() < 1.0) short_wait = true;
  }
  if (short_wait) {
    std::fprintf(stderr, "a call returned before its waits were over\n");
    return 1;
  }
  return 0;
}
