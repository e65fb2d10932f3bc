/*
 * Wraps the call in a packaged_task whose future the calling thread waits on: each timeout of
 * period runs tick there, and the thread is joined before return.
 */
#include "process/background_call.h"

#include <future>
#include <thread>

namespace vrxtool {

void call_with_ticks(const std::function<void()>& work,
                     const std::function<void()>& tick,
                     std::chrono::milliseconds period) {
  std::packaged_task<void()> task(work);
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  while (done.wait_for(period) == std::future_status::timeout) tick();
  thread.join();
}

}  // namespace vrxtool
