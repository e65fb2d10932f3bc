#include <cerrno>
#include <ctime>

#include "bulk/wait.h"

namespace vrx::bulk {

// Sleeping to an absolute monotonic deadline cannot end early, and a signal
// that interrupts it resumes to the same deadline.
void wait_ms(std::uint32_t milliseconds) noexcept {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(milliseconds / 1000U);
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000U) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) ==
         EINTR) {
  }
}

}  // namespace vrx::bulk
