#pragma once
// What happens when a run is interrupted: Ctrl-C, SIGTERM, SIGHUP, or
// SIGPIPE sent to it (on Windows the console's Ctrl-C, Ctrl-Break and close
// events). The cleanup actions registered at that moment run once, newest
// first, on a thread of their own, while the rest of the program stays where
// it is; then the process ends by the signal (on Windows with exit status
// 0xC000013A). A second signal during the cleanups ends it at once.
//
// A write to a closed pipe raises no signal here: it fails, and the run goes
// on to its normal end (see kExitAfterSending).
#include <functional>
#include <string>

namespace vrxtool {

// Call first in main, before any other thread exists: on POSIX the signals
// are blocked in every thread and taken by a thread of this module.
void install_interruption_handlers();

// An action registered from construction to destruction. It runs at most
// once: on run(), on an interruption, or from the destructor unless
// dismiss() came first, whichever is first. It runs on the interrupting
// thread while other threads go on: whatever it shares with them needs a
// lock of its own. What it throws is reported and dropped. It must not
// create or destroy a CleanupAction.
class CleanupAction {
 public:
  explicit CleanupAction(std::function<void()> action);
  ~CleanupAction();
  CleanupAction(const CleanupAction&) = delete;
  CleanupAction& operator=(const CleanupAction&) = delete;

  void run();
  void dismiss();

 private:
  friend void run_cleanup_actions();
  void run_locked() noexcept;

  std::function<void()> action_;
  bool done_ = false;
};

// Runs every pending action, newest first, and keeps any other from starting
// or ending, for good; for the handlers only.
void run_cleanup_actions();

// The name of the signal or event the run was interrupted by, "" if none.
std::string interruption_name();

}  // namespace vrxtool
