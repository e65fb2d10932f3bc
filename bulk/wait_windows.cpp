#include <windows.h>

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

// a * b / c rounded up, for a < c * 2^31 or so; split so it cannot overflow
// even with a counter frequency in the GHz.
LONGLONG scale_up(LONGLONG a, LONGLONG b, LONGLONG c) noexcept {
  return a / c * b + (a % c * b + c - 1) / c;
}

// A high-resolution timer where the system has one (sub-millisecond), else a
// plain waitable timer (system tick), else none.
HANDLE create_timer() noexcept {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr,
                                        CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  if (timer == nullptr)
    timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return timer;
}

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

}  // namespace

// Sleep() alone runs on the system tick (15.6 ms by default) and may end
// before a short request: the wait goes to a performance-counter deadline
// and waits again until it has passed. The timer lives for one wait only.
void wait_ms(std::uint32_t milliseconds) noexcept {
  if (milliseconds == 0) return;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const LONGLONG deadline =
      counter_now() +
      scale_up(milliseconds, frequency.QuadPart, kMillisecondsPerSecond);
  HANDLE timer = create_timer();
  for (LONGLONG now = counter_now(); now < deadline; now = counter_now())
    wait_once(timer, deadline - now, frequency.QuadPart);
  if (timer != nullptr) CloseHandle(timer);
}

}  // namespace vrx::bulk
