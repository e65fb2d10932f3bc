// Interruptions on POSIX: the signals are blocked in every thread and a
// thread of its own takes them with sigwait, so that the cleanups run as
// ordinary code, not in a signal handler.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "process/interruption.h"

namespace vrxtool {

namespace {

std::atomic<int> interrupting_signal{0};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Those not ignored when the program started: a signal that nohup or the
// parent set to be ignored stays ignored.
sigset_t interrupting_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : kSignals) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) == 0 &&
        current.sa_handler == SIG_IGN)
      continue;
    sigaddset(&set, number);
  }
  return set;
}

[[noreturn]] void take_signals(sigset_t set) {
  int number = 0;
  while (sigwait(&set, &number) != 0) {
  }
  interrupting_signal = number;
  // From now on a second signal, delivered to this thread alone, ends the
  // process at once.
  for (const int each : kSignals)
    if (sigismember(&set, each) == 1) signal(each, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  std::fprintf(stderr, "\nvrx5120: interrupted (%s)\n",
               interruption_name().c_str());
  run_cleanup_actions();
  raise(number);
  _exit(128 + number);
}

}  // namespace

void install_interruption_handlers() {
  const sigset_t set = interrupting_signals();
  // A write to a closed pipe now fails with EPIPE instead of ending the
  // process, which goes on to save what it sent.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(take_signals, set).detach();
}

std::string interruption_name() {
  const int number = interrupting_signal.load();
  if (number == 0) return {};
  return number == SIGINT    ? "SIGINT"
         : number == SIGTERM ? "SIGTERM"
         : number == SIGHUP  ? "SIGHUP"
         : number == SIGPIPE ? "SIGPIPE"
                             : std::to_string(number);
}

}  // namespace vrxtool
