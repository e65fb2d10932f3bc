#pragma once
// Runs one blocking call on a second thread while this thread reports
// progress: how `write` shows its waits on a terminal.
#include <chrono>
#include <functional>

namespace vrxtool {

// work must not throw. tick runs about every period until work returns.
void call_with_ticks(const std::function<void()>& work,
                     const std::function<void()>& tick,
                     std::chrono::milliseconds period);

}  // namespace vrxtool
