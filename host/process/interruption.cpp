// The cleanup registry; the handlers are in interruption_posix.cpp and
// interruption_windows.cpp.
#include "process/interruption.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace vrxtool {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<CleanupAction*> actions;  // oldest first
};

// Never destroyed: an interruption may come while statics are torn down.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

}  // namespace

CleanupAction::CleanupAction(std::function<void()> action)
    : action_(std::move(action)) {
  std::lock_guard lock(registry().mutex);
  registry().actions.push_back(this);
}

CleanupAction::~CleanupAction() {
  std::lock_guard lock(registry().mutex);
  run_locked();
  auto& actions = registry().actions;
  actions.erase(std::remove(actions.begin(), actions.end(), this),
                actions.end());
}

void CleanupAction::run() {
  std::lock_guard lock(registry().mutex);
  run_locked();
}

void CleanupAction::dismiss() {
  std::lock_guard lock(registry().mutex);
  done_ = true;
}

void CleanupAction::run_locked() noexcept {
  if (done_) return;
  done_ = true;
  try {
    action_();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrx5120: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vrx5120: a cleanup failed\n");
  }
}

void run_cleanup_actions() {
  // Held for good: the process ends after this, and no action's owner may
  // go away under it meanwhile.
  registry().mutex.lock();
  auto& actions = registry().actions;
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    (*it)->run_locked();
  std::fflush(stderr);
}

}  // namespace vrxtool
