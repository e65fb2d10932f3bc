#include "bench/waits/wait_cases.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

#include <chrono>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"

namespace vrxbench {

namespace {

constexpr std::uint32_t kHandle = 1;

STCOMMon common{};
STTXCFG tx{};
STPLLCFG pll{};
STFREQNCO freq{};
STPHINCO phase{};
STDAC_CFG cfg{};
STDAC_AUX aux{};
readVRX_5120 value{};
rdVRX_5120 all{};
VRX_5120 row{0x01, 0x5a};
ADDVAL echo{};

// Windows counts a thread's processor time in 100 ns units, though it may
// only advance it on the system tick.
double thread_cpu_seconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  const auto units = [](const FILETIME& t) {
    return static_cast<double>(
        (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (units(kernel) + units(user)) * 1e-7;
#else
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
}

// A full read-back is 27 waits of 1 ms, where a timer's lateness weighs
// most; the aim for Windows is for the build run under wine.
#ifdef _WIN32
constexpr double kReadAllAim = 1.01;
#else
constexpr double kReadAllAim = 1.005;
#endif

const WaitCase kCases[] = {
    {"write_reg", 2550, 6, 1.001,
     [] {
       return write_reg(kHandle, &common, &tx, &pll, &freq, &phase, &cfg, &cfg,
                        &aux, &aux);
     }},
    {"read_reg(read_all 1)", 27, 60, kReadAllAim,
     [] { return read_reg(kHandle, 0x02, &value, 1, &all); }},
    {"load_excel", 150, 20, 1.002,
     [] { return load_excel(kHandle, &row, &echo); }},
};

}  // namespace

std::span<const WaitCase> wait_cases() { return kCases; }

WaitTiming time_call(const WaitCase& c) {
  vrxsim_reset();            // keeps the chip's call log short
  vrxsim_strict_handles(0);  // kHandle is never opened
  const double cpu_start = thread_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  c.call();
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  const double cpu = thread_cpu_seconds() - cpu_start;
  return {took.count(), cpu, took.count() * 1000.0 / c.mandated_ms};
}

}  // namespace vrxbench
