#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "bulk/wait.h"

// Windows 10 1803 and later; older systems refuse the flag.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vrx::bulk {

namespace {

constexpr LONGLONG kMillisecondsPerSecond = 1000;
constexpr LONGLONG kTimerUnitsPerSecond = 10000000;  // 100 ns units

LONGLONG counter_now() noexcept {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// a * b / c rounded up, without forming a * b (which could overflow for long
// waits with a counter frequency in the GHz).
LONGLONG scale_up(LONGLONG a, LONGLONG b, LONGLONG c) noexcept {
  return a / c * b + (a % c * b + c - 1) / c;
}

// A high-resolution timer (sub-millisecond) where the system has one. Else a
// plain waitable timer, which runs on the system tick: the tick is raised to
// 1 ms for the duration of the wait.
class Timer {
 public:
  explicit Timer(bool high_resolution) noexcept {
    if (high_resolution)
      handle_ = CreateWaitableTimerExW(nullptr, nullptr,
                                       CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                       TIMER_ALL_ACCESS);
    if (handle_ != nullptr) return;
    tick_raised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  ~Timer() {
    if (handle_ != nullptr) CloseHandle(handle_);
    if (tick_raised_) timeEndPeriod(1);
  }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  HANDLE handle() const noexcept { return handle_; }

 private:
  HANDLE handle_ = nullptr;
  bool tick_raised_ = false;
};

// Waits about `ticks` counter ticks; may end early or late, the caller checks.
void wait_once(HANDLE timer, LONGLONG ticks, LONGLONG frequency) noexcept {
  if (timer != nullptr) {
    LARGE_INTEGER due;
    due.QuadPart = -scale_up(ticks, kTimerUnitsPerSecond, frequency);
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0)
      return;
  }
  // Capped below INFINITE, which would never return.
  const LONGLONG ms = scale_up(ticks, kMillisecondsPerSecond, frequency);
  Sleep(static_cast<DWORD>(ms < INFINITE ? ms : INFINITE - 1));
}

// Sleep() alone runs on the system tick (15.6 ms by default) and may end
// before a short request: the wait goes to a performance-counter deadline
// and waits again until it has passed. The timer lives for one wait only.
void wait_on(bool high_resolution, std::uint32_t milliseconds) noexcept {
  if (milliseconds == 0) return;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const LONGLONG deadline =
      counter_now() +
      scale_up(milliseconds, frequency.QuadPart, kMillisecondsPerSecond);
  const Timer timer(high_resolution);
  for (LONGLONG now = counter_now(); now < deadline; now = counter_now())
    wait_once(timer.handle(), deadline - now, frequency.QuadPart);
}

}  // namespace

void wait_ms(std::uint32_t milliseconds) noexcept {
  wait_on(true, milliseconds);
}

void wait_ms_on_plain_timer(std::uint32_t milliseconds) noexcept {
  wait_on(false, milliseconds);
}

}  // namespace vrx::bulk
