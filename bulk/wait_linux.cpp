#include <sys/prctl.h>

#include <ctime>

#include "bulk/exact_wait.h"
#include "bulk/wait.h"

namespace vrx::bulk {

namespace {

// The kernel may end a sleep up to the thread's timer slack late (50 us by
// default), which the spin would have to make up. The slack is lowered for
// the sleep alone and the caller's own put back before the sleep's lateness
// is measured, so that this costs nothing after the deadline.
class ShortTimerSlack {
 public:
  ShortTimerSlack() noexcept : saved_(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    if (saved_ > 0) prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  }
  ~ShortTimerSlack() {
    if (saved_ > 0)
      prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(saved_), 0, 0, 0);
  }
  ShortTimerSlack(const ShortTimerSlack&) = delete;
  ShortTimerSlack& operator=(const ShortTimerSlack&) = delete;

 private:
  int saved_;
};

constexpr Nanoseconds kNanosecondsPerSecond = 1'000'000'000;

struct MonotonicTimer {
  static Nanoseconds now() noexcept {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<Nanoseconds>(t.tv_sec) * kNanosecondsPerSecond +
           t.tv_nsec;
  }
  // To an absolute time, which a sleep cannot end before except on a
  // signal; the wait then sleeps again to the same time.
  static bool sleep_until(Nanoseconds time) noexcept {
    const ShortTimerSlack slack;
    timespec t{};
    t.tv_sec = static_cast<time_t>(time / kNanosecondsPerSecond);
    t.tv_nsec = static_cast<long>(time % kNanosecondsPerSecond);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
    return true;
  }
  // 1 ns with high-resolution timers; a jiffy without them.
  static Nanoseconds resolution() noexcept {
    timespec t{};
    if (clock_getres(CLOCK_MONOTONIC, &t) != 0) return 0;
    return static_cast<Nanoseconds>(t.tv_sec) * kNanosecondsPerSecond +
           t.tv_nsec;
  }
  static void relax() noexcept {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
  }
};

constinit Lateness monotonic_lateness;

}  // namespace

void wait_ms(std::uint32_t milliseconds) noexcept {
  if (milliseconds == 0) return;
  MonotonicTimer timer;
  const Nanoseconds deadline =
      timer.now() + static_cast<Nanoseconds>(milliseconds) * 1'000'000;
  wait_until(timer, monotonic_lateness, deadline);
}

}  // namespace vrx::bulk
