/*
 * Runs work on a second thread while the calling thread waits, calling tick each time another
 * period passes without work having ended. It returns only after work is done, and work shorter
 * than one period gets no tick.
 */
#include "background_call.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <future>
#include <thread>
#endif

namespace vrxtool {

#ifdef _WIN32

// The MinGW win32 thread model has no std::thread: a plain Windows thread.
namespace {
DWORD WINAPI run_work(LPVOID work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}
}  // namespace

void call_with_ticks(const std::function<void()>& work,
                     const std::function<void()>& tick,
                     std::chrono::milliseconds period) {
  // The thread gets the address of the caller's function, not a copy; this holds because the wait
  // below outlasts it.
  HANDLE thread =
      CreateThread(nullptr, 0, run_work,
                   const_cast<std::function<void()>*>(&work), 0, nullptr);
  if (thread == nullptr) {
    // Without a thread, work still runs, but on the calling thread and with no ticks.
    work();
    return;
  }
  const auto wait = static_cast<DWORD>(period.count());
  while (WaitForSingleObject(thread, wait) == WAIT_TIMEOUT) tick();
  CloseHandle(thread);
}

#else

void call_with_ticks(const std::function<void()>& work,
                     const std::function<void()>& tick,
                     std::chrono::milliseconds period) {
  std::packaged_task<void()> task(work);
  // The future must be taken before the task is moved into the thread.
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  while (done.wait_for(period) == std::future_status::timeout) tick();
  thread.join();
}

#endif

}  // namespace vrxtool
