#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

#include "bulk/wait.h"

namespace vrx::bulk {

namespace {

// The kernel may end a sleep up to the thread's timer slack late (50 us by
// default), which over read_reg's 27 waits of 1 ms adds several percent. The
// slack is lowered for the sleep alone and the caller's own put back.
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

}  // namespace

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
  const ShortTimerSlack slack;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) ==
         EINTR) {
  }
}

}  // namespace vrx::bulk
