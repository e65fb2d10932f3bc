#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "bulk/exact_wait.h"
#include "bulk/wait.h"

// Windows 10 1803 and later; older systems refuse the flag.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vrx::bulk {

namespace {

constexpr Nanoseconds kNanosecondsPerSecond = 1'000'000'000;
constexpr Nanoseconds kNanosecondsPerTimerUnit = 100;
constexpr Nanoseconds kNanosecondsPerMillisecond = 1'000'000;

// The performance counter in nanoseconds, rounded down, so that a deadline
// reached on it is reached on the counter itself. (The counter runs at
// 10 MHz on current Windows, at most a few GHz on older ones: the product
// below stays within 64 bits.)
Nanoseconds counter_now() noexcept {
  static_assert(sizeof(LONGLONG) == sizeof(Nanoseconds));
  LARGE_INTEGER now;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  const LONGLONG f = frequency.QuadPart;
  return now.QuadPart / f * kNanosecondsPerSecond +
         now.QuadPart % f * kNanosecondsPerSecond / f;
}

// The system tick raised to the finest the system allows, for one sleep on
// a plain waitable timer or Sleep(), which run on the tick (15.6 ms by
// default); nothing if the system refuses.
class FinerTick {
 public:
  FinerTick() noexcept {
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR &&
        caps.wPeriodMin > 1)
      period_ = caps.wPeriodMin;
    if (timeBeginPeriod(period_) != TIMERR_NOERROR) period_ = 0;
  }
  ~FinerTick() {
    if (period_ != 0) timeEndPeriod(period_);
  }
  FinerTick(const FinerTick&) = delete;
  FinerTick& operator=(const FinerTick&) = delete;

 private:
  UINT period_ = 1;
};

// Sleeps `left` on a waitable timer; false if the timer could not be set.
bool sleep_on(HANDLE timer, Nanoseconds left) noexcept {
  LARGE_INTEGER due;  // negative: relative, in 100 ns units, rounded up
  due.QuadPart =
      -((left + kNanosecondsPerTimerUnit - 1) / kNanosecondsPerTimerUnit);
  return SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) &&
         WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0;
}

void sleep_ticks(Nanoseconds left) noexcept {
  // Capped below INFINITE, which would never return.
  const Nanoseconds ms =
      (left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
  Sleep(static_cast<DWORD>(ms < INFINITE ? ms : INFINITE - 1));
}

// Each sleep makes its own timer and closes it again before it returns, so
// that what they cost (a lot under wine) is part of the lateness measured
// and a wait that only spins makes none. The timer is a high-resolution one
// (sub-millisecond, Windows 10 1803 and later) if asked and there is one;
// else a plain one on the raised tick; without any, Sleep().
template <bool kHighResolution>
struct CounterTimer {
  static Nanoseconds now() noexcept { return counter_now(); }

  static bool sleep_until(Nanoseconds time) noexcept {
    HANDLE timer = nullptr;
    if (kHighResolution)
      timer = CreateWaitableTimerExW(nullptr, nullptr,
                                     CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
    Nanoseconds left = 0;
    if (timer != nullptr) {
      left = time - counter_now();
      if (left > 0 && !sleep_on(timer, left)) sleep_ticks(left);
    } else {
      const FinerTick tick;
      timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
      left = time - counter_now();
      if (left > 0 && (timer == nullptr || !sleep_on(timer, left)))
        sleep_ticks(left);
    }
    if (timer != nullptr) CloseHandle(timer);
    return left > 0;
  }

  // The finest period of the system's timer (1 ms on current Windows and
  // under wine): a plain timer's sleep ends on it, and wine's timers, high
  // resolution or not, end theirs on whole milliseconds. A high-resolution
  // timer on Windows does better, which the margin then learns.
  static Nanoseconds resolution() noexcept {
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) != MMSYSERR_NOERROR) return 0;
    return static_cast<Nanoseconds>(caps.wPeriodMin) *
           kNanosecondsPerMillisecond;
  }

  static void relax() noexcept { YieldProcessor(); }
};

// Each kind of timer ends its sleeps late by its own amount. (A system
// without high-resolution timers gives wait_ms the plain ones throughout.)
constinit Lateness wait_lateness;
constinit Lateness plain_timer_lateness;

template <bool kHighResolution>
void wait_on(Lateness& lateness, std::uint32_t milliseconds) noexcept {
  if (milliseconds == 0) return;
  const Nanoseconds deadline =
      counter_now() +
      static_cast<Nanoseconds>(milliseconds) * kNanosecondsPerMillisecond;
  CounterTimer<kHighResolution> timer;
  wait_until(timer, lateness, deadline);
}

}  // namespace

void wait_ms(std::uint32_t milliseconds) noexcept {
  wait_on<true>(wait_lateness, milliseconds);
}

void wait_ms_on_plain_timer(std::uint32_t milliseconds) noexcept {
  wait_on<false>(plain_timer_lateness, milliseconds);
}

}  // namespace vrx::bulk
