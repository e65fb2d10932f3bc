// The library's one wait never ends before the time asked: the shipped wait
// on the system's clock, and its algorithm on simulated timers that end
// their sleeps late, coarsely, early or interrupted. (How close the shipped
// wait comes is measured in benchmarks, not asserted here.)
#include "bulk/wait.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/time.h>

#include <csignal>
#endif

#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bulk/exact_wait.h"

namespace vrxtest {
namespace {

using Clock = std::chrono::steady_clock;

class WaitLowerBound : public testing::TestWithParam<std::uint32_t> {};

void expect_never_early(void (*wait)(std::uint32_t) noexcept,
                        std::uint32_t ms) {
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = Clock::now();
    wait(ms);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(ms)) << "repeat " << repeat;
  }
}

// Short waits, below and around the 15.6 ms Windows tick, are the ones a
// tick-based sleep ends early or rounds.
TEST_P(WaitLowerBound, NeverEndsEarly) {
  expect_never_early(vrx::bulk::wait_ms, GetParam());
}

#ifdef _WIN32
TEST_P(WaitLowerBound, NeverEndsEarlyOnPlainTimer) {
  expect_never_early(vrx::bulk::wait_ms_on_plain_timer, GetParam());
}
#endif

#ifndef _WIN32
// Signals every 300 us, whose handler interrupts the sleep (no SA_RESTART):
// the wait sleeps again to the same deadline.
TEST(WaitUnderSignals, NeverEndsEarly) {
  struct sigaction action {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &saved), 0);
  const itimerval every{{0, 300}, {0, 300}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
  for (std::uint32_t ms : {1u, 5u, 20u})
    expect_never_early(vrx::bulk::wait_ms, ms);
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  // Ignoring it drops a signal still pending (valgrind delivers late), which
  // the default action would kill the test with.
  signal(SIGALRM, SIG_IGN);
  sigaction(SIGALRM, &saved, nullptr);
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Milliseconds, WaitLowerBound,
    testing::Values(1u, 2u, 5u, 15u, 16u, 17u, 40u),
    [](const testing::TestParamInfo<std::uint32_t>& param) {
      return std::to_string(param.param) + "ms";
    });

// ---- The algorithm on simulated timers ------------------------------------

using vrx::bulk::Nanoseconds;
constexpr Nanoseconds kUs = 1'000;
constexpr Nanoseconds kMs = 1'000'000;
constexpr Nanoseconds kSpinStep = 1 * kUs;  // one relax() and now()
constexpr Nanoseconds kTick = 15'625'000;   // Windows' default system tick

// When a sleep asked at `now` to end at `wake` does end.
using SleepModel = Nanoseconds (*)(Nanoseconds now, Nanoseconds wake,
                                   std::minstd_rand& random);

struct TimerCase {
  const char* name;
  SleepModel model;
  Nanoseconds resolution;  // as the simulated system states it
  double on_time_share;    // of the waits after learning, ending within a
                           // spin step of the deadline, at least
  double spin_share_max;   // of the 1 ms waits' time spun, at most (0: not
                           // checked)
};

// Simulated time: a sleep ends as its model says, never before it began,
// and every step of a spin takes kSpinStep.
class SimulatedTimer {
 public:
  explicit SimulatedTimer(SleepModel model, Nanoseconds resolution = 1)
      : model_(model), resolution_(resolution) {}
  Nanoseconds now() const noexcept { return time_; }
  Nanoseconds resolution() const noexcept { return resolution_; }
  bool sleep_until(Nanoseconds wake) noexcept {
    const Nanoseconds end = model_(time_, wake, random_);
    if (end > time_) time_ = end;
    return true;
  }
  void relax() noexcept {
    time_ += kSpinStep;
    spun_ += kSpinStep;
  }
  Nanoseconds spun() const noexcept { return spun_; }

 private:
  SleepModel model_;
  Nanoseconds resolution_;
  Nanoseconds time_ = 5 * kTick + 3 * kMs;  // not on a tick
  Nanoseconds spun_ = 0;
  std::minstd_rand random_{21};  // the same sequence on every platform
};

Nanoseconds uniform(std::minstd_rand& random, Nanoseconds low,
                    Nanoseconds high) {
  return low + static_cast<Nanoseconds>(
                   random() % static_cast<unsigned long>(high - low + 1));
}

const TimerCase kTimers[] = {
    {"exact",
     [](Nanoseconds, Nanoseconds wake, std::minstd_rand&) { return wake; }, 1,
     0.99, 0.01},
    // Linux's clock_nanosleep with the timer slack lowered, about.
    {"late_20_to_100us",
     [](Nanoseconds, Nanoseconds wake, std::minstd_rand& random) {
       return wake + uniform(random, 20 * kUs, 100 * kUs);
     },
     1, 0.85, 0.10},
    // A scheduling delay of 3 ms every 50th sleep.
    {"late_with_outliers",
     [](Nanoseconds, Nanoseconds wake, std::minstd_rand& random) {
       return wake + (random() % 50 == 0
                          ? 3 * kMs
                          : uniform(random, 20 * kUs, 100 * kUs));
     },
     1, 0.9, 0.25},
    // A timer on the 15.6 ms tick: a sleep ends on the first tick after its
    // time, or on the one after that.
    {"tick_one_or_two",
     [](Nanoseconds, Nanoseconds wake, std::minstd_rand& random) {
       return (wake / kTick + 1 + uniform(random, 0, 1)) * kTick;
     },
     kTick, 0.95, 0.0},
    // A tick-based sleep that may end up to a tick before its time.
    {"tick_may_end_early",
     [](Nanoseconds, Nanoseconds wake, std::minstd_rand& random) {
       return (wake / kTick + uniform(random, 0, 1)) * kTick;
     },
     kTick, 0.95, 0.0},
    // Wine's timers: a sleep lasts the time asked rounded up to whole
    // milliseconds, and some 100 us more; one shorter than that ends at once.
    {"whole_milliseconds",
     [](Nanoseconds now, Nanoseconds wake, std::minstd_rand& random) {
       const Nanoseconds asked = wake - now;
       if (asked < 40 * kUs) return now + 40 * kUs;
       return now + (asked + kMs - 1) / kMs * kMs +
              uniform(random, 80 * kUs, 160 * kUs);
     },
     1 * kMs, 0.95, 0.0},
    // Ends after three quarters of the time asked.
    {"ends_early",
     [](Nanoseconds now, Nanoseconds wake, std::minstd_rand&) {
       return wake - (wake - now) / 4;
     },
     1, 0.99, 0.0},
    // A signal every 100 us interrupts the sleep.
    {"interrupted",
     [](Nanoseconds now, Nanoseconds wake, std::minstd_rand&) {
       return now + 100 * kUs < wake ? now + 100 * kUs : wake;
     },
     1, 0.99, 0.01},
};

void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }

class WaitOnTimer : public testing::TestWithParam<TimerCase> {};

// The library's waits in their order of use: full read-backs, table rows
// and full configurations.
std::vector<Nanoseconds> wait_sequence() {
  std::vector<Nanoseconds> waits;
  for (int round = 0; round < 12; ++round) {
    for (int read = 0; read < 27; ++read) waits.push_back(1 * kMs);
    waits.push_back(150 * kMs);
    if (round % 4 == 3)
      for (Nanoseconds ms : {150, 150, 150, 600, 300, 300, 300, 300, 300})
        waits.push_back(ms * kMs);
  }
  return waits;
}

// Never short; after the first waits, most end within a spin step of the
// deadline, and the 1 ms waits (the shortest) spin little of their time.
TEST_P(WaitOnTimer, NeverShortAndLearnsTheLateness) {
  const TimerCase& c = GetParam();
  SimulatedTimer timer(c.model, c.resolution);
  vrx::bulk::Lateness lateness;
  const std::vector<Nanoseconds> waits = wait_sequence();
  constexpr std::size_t kLearning = 60;
  std::size_t on_time = 0;
  Nanoseconds short_waited = 0;
  Nanoseconds short_spun = 0;
  for (std::size_t i = 0; i < waits.size(); ++i) {
    const Nanoseconds deadline = timer.now() + waits[i];
    const Nanoseconds spun_before = timer.spun();
    vrx::bulk::wait_until(timer, lateness, deadline);
    const Nanoseconds over = timer.now() - deadline;
    ASSERT_GE(over, 0) << "wait " << i << " of " << waits[i] << " ns";
    if (i < kLearning) continue;
    if (over <= kSpinStep) ++on_time;
    if (waits[i] == 1 * kMs) {
      short_waited += waits[i];
      short_spun += timer.spun() - spun_before;
    }
  }
  const double after = static_cast<double>(waits.size() - kLearning);
  EXPECT_GE(static_cast<double>(on_time) / after, c.on_time_share);
  if (c.spin_share_max > 0) {
    EXPECT_LE(
        static_cast<double>(short_spun) / static_cast<double>(short_waited),
        c.spin_share_max);
  }
}

// The first waits of a process are as close as the later ones: a full
// read-back (27 waits of 1 ms), a table row (150 ms) and a full
// configuration (2550 ms), each the first on its own fresh estimate, end
// within 1%, 0.2% and 0.1% of their time.
TEST_P(WaitOnTimer, FirstWaitsAsCloseAsLater) {
  const TimerCase& c = GetParam();
  struct First {
    std::vector<Nanoseconds> waits;
    double most;  // the total's share over the time waited, at most
  };
  const std::vector<First> firsts = {
      {std::vector<Nanoseconds>(27, 1 * kMs), 0.01},
      {{150 * kMs}, 0.002},
      {{150 * kMs, 150 * kMs, 150 * kMs, 600 * kMs, 300 * kMs, 300 * kMs,
        300 * kMs, 300 * kMs, 300 * kMs},
       0.001},
  };
  for (const First& first : firsts) {
    SimulatedTimer timer(c.model, c.resolution);
    vrx::bulk::Lateness lateness;
    Nanoseconds over = 0;
    Nanoseconds waited = 0;
    for (Nanoseconds wait : first.waits) {
      const Nanoseconds deadline = timer.now() + wait;
      vrx::bulk::wait_until(timer, lateness, deadline);
      ASSERT_GE(timer.now(), deadline);
      over += timer.now() - deadline;
      waited += wait;
    }
    EXPECT_LE(static_cast<double>(over) / static_cast<double>(waited),
              first.most)
        << first.waits.size() << " waits, " << over << " ns over";
  }
}

INSTANTIATE_TEST_SUITE_P(Timers, WaitOnTimer, testing::ValuesIn(kTimers),
                         [](const testing::TestParamInfo<TimerCase>& param) {
                           return std::string(param.param.name);
                         });

// One spell of large lateness is forgotten: after it, short waits sleep
// again instead of spinning for good.
TEST(WaitOnTimerAfterDelays, ShortWaitsSleepAgain) {
  SleepModel model = [](Nanoseconds, Nanoseconds wake, std::minstd_rand&) {
    return wake + 40 * kUs;
  };
  SimulatedTimer timer(model);
  vrx::bulk::Lateness lateness;
  for (int i = 0; i < 12; ++i) lateness.sleep_ended(20 * kMs);
  ASSERT_GT(lateness.margin(), 1 * kMs);
  for (int i = 0; i < 4000; ++i) {
    const Nanoseconds deadline = timer.now() + 1 * kMs;
    vrx::bulk::wait_until(timer, lateness, deadline);
    ASSERT_GE(timer.now(), deadline);
  }
  const Nanoseconds spun_before = timer.spun();
  for (int i = 0; i < 100; ++i)
    vrx::bulk::wait_until(timer, lateness, timer.now() + 1 * kMs);
  EXPECT_LT(timer.spun() - spun_before, 100 * 100 * kUs);
}

}  // namespace
}  // namespace vrxtest
