#pragma once
// How the library waits, apart from the clock and the sleep it runs on: it
// sleeps until shortly before the deadline and spins the rest on the
// monotonic clock. How much earlier than the deadline the sleep is to end is
// learnt from the sleeps' own lateness, so it is small where the system's
// timer is good and large enough where the timer is coarse. The first wait
// of a process starts from the timer's resolution as the system states it,
// and takes the lateness of its first sleep whole, so that it is as close
// as the later ones.
#include <atomic>
#include <cstdint>

namespace vrx::bulk {

using Nanoseconds = std::int64_t;

// A running estimate of how late one timer's sleeps end (a high quantile of
// their lateness), kept per process and shared by every thread without a
// lock: two threads that update it at once lose one update, which only slows
// the learning. Constant-initialised, so loading the library runs nothing.
class Lateness {
 public:
  // How long before its deadline a wait's sleep is to end.
  Nanoseconds margin() const noexcept {
    return late_.load(std::memory_order_relaxed);
  }

  // Whether a wait has given the timer's resolution yet.
  bool knows_resolution() const noexcept {
    return knows_resolution_.load(std::memory_order_relaxed);
  }

  // The timer's resolution as the system states it. A sleep on such a
  // timer may end up to two of its periods after its time (rounded up to
  // the next period, and one more where the period under way counts for
  // none), so the margin starts there, before the first wait sleeps; the
  // sleeps then teach it the timer's own. Only the first call counts.
  void start_from_resolution(Nanoseconds resolution) noexcept {
    if (knows_resolution_.exchange(true, std::memory_order_relaxed)) return;
    if (resolution > kMaxLateness / 2) resolution = kMaxLateness / 2;
    const Nanoseconds start = 2 * resolution;
    if (start <= late_.load(std::memory_order_relaxed)) return;
    late_.store(start, std::memory_order_relaxed);
    confirmed_.store(start, std::memory_order_relaxed);
  }

  // A sleep asked to end at some time ended `late` after it (0 or more).
  void sleep_ended(Nanoseconds late) noexcept {
    if (late > kMaxLateness) late = kMaxLateness;
    const Nanoseconds margin = late_.load(std::memory_order_relaxed);
    const Nanoseconds confirmed = confirmed_.load(std::memory_order_relaxed);
    // The first sleep measured is the first word on this timer: taken
    // whole, so that the waits right after it are as close as later ones.
    if (!slept_.exchange(true, std::memory_order_relaxed) && late > margin) {
      late_.store(late, std::memory_order_relaxed);
      confirmed_.store(late, std::memory_order_relaxed);
      return;
    }
    if (margin < confirmed) {
      // The first sleep since the margin was partly forgotten. If the
      // timer is still as late, it is forgotten twice as slowly next time:
      // on a coarse timer, where such a sleep overshoots, ever more rarely.
      const Nanoseconds period = forget_period_.load(std::memory_order_relaxed);
      forget_period_.store(late > margin && period < kMaxForgetPeriod
                               ? 2 * period
                           : late > margin ? period
                                           : kForgetPeriod,
                           std::memory_order_relaxed);
    }
    Nanoseconds next = margin;
    if (late > margin) {
      // Rising by at most half again per sleep: a lone scheduling delay
      // moves the margin little, a coarse timer is learnt within some
      // twenty sleeps, and a margin forgotten while spinning comes back at
      // once.
      Nanoseconds cap = margin + margin / 2 + kGrowthStep;
      if (cap < confirmed) cap = confirmed;
      next = late < cap ? late : cap;
    } else {
      next = margin - (margin - late) / kApproach;
    }
    late_.store(next, std::memory_order_relaxed);
    confirmed_.store(next, std::memory_order_relaxed);
  }

  // A wait no longer than the margin was spun through for `spun` without a
  // sleep to check the margin against. The margin shrinks by the share
  // spun / (forget period), so that one spell of large lateness does not
  // leave every short wait spinning for good; a sleep then checks it again.
  void spun_without_sleep(Nanoseconds spun) noexcept {
    const Nanoseconds period = forget_period_.load(std::memory_order_relaxed);
    if (spun > kMaxLateness) spun = kMaxLateness;
    if (spun > period) spun = period;
    const Nanoseconds margin = late_.load(std::memory_order_relaxed);
    // margin and spun are at most kMaxLateness: no product overflows.
    late_.store(
        margin - margin / period * spun - margin % period * spun / period,
        std::memory_order_relaxed);
  }

  // A sleep that ends before the margin moves it 1/kApproach of the way
  // down: on Linux (measured) the margin then settles about where 95% of
  // the sleeps end, and a wait spins about 3% of its millisecond.
  static constexpr Nanoseconds kApproach = 32;
  static constexpr Nanoseconds kGrowthStep = 16'000;
  static constexpr Nanoseconds kForgetPeriod = 256'000'000;
  static constexpr Nanoseconds kMaxForgetPeriod = 1024 * kForgetPeriod;
  static constexpr Nanoseconds kMaxLateness = 1'000'000'000;

 private:
  static_assert(std::atomic<Nanoseconds>::is_always_lock_free);
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<Nanoseconds> late_{0};
  std::atomic<Nanoseconds> confirmed_{0};  // the margin a sleep last checked
  std::atomic<Nanoseconds> forget_period_{kForgetPeriod};
  std::atomic<bool> knows_resolution_{false};
  std::atomic<bool> slept_{false};  // a sleep's lateness has been measured
};

// Waits until `timer.now()` has reached `deadline`, never returning before.
// The Timer gives now() on a monotonic clock in nanoseconds, sleep_until(t),
// which may end before t or after it and is false if it did not sleep at
// all, relax(), one step of a spin, and resolution(), the timer's as the
// system states it (asked once per Lateness, in the first wait).
template <typename Timer>
void wait_until(Timer& timer, Lateness& lateness,
                Nanoseconds deadline) noexcept {
  if (!lateness.knows_resolution())
    lateness.start_from_resolution(timer.resolution());
  Nanoseconds now = timer.now();
  bool slept = false;
  while (now < deadline) {
    const Nanoseconds margin = lateness.margin();
    // A sleep shorter than half the margin is not worth it: a timer that
    // rounds its sleeps up (wine's, to whole milliseconds) ends a short
    // sleep later than the margin says.
    if (deadline - now <= margin + margin / 2) break;
    const Nanoseconds wake = deadline - margin;
    const bool asleep = timer.sleep_until(wake);
    now = timer.now();
    // A sleep that ended early (a signal, a timer that rounds down) says
    // nothing about lateness: it is simply slept again. Nor does one that
    // never began, its time gone while the timer was being made.
    if (asleep && now >= wake) {
      lateness.sleep_ended(now - wake);
      slept = true;
    }
  }
  const Nanoseconds spin_start = now;
  while (now < deadline) {
    timer.relax();
    now = timer.now();
  }
  if (!slept && now > spin_start) lateness.spun_without_sleep(now - spin_start);
}

}  // namespace vrx::bulk
