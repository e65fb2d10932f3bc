#pragma once
// Progress on stderr: one line redrawn with '\r' when stderr is a terminal,
// plain lines now and then otherwise, nothing when quiet.
#include <chrono>
#include <cstddef>
#include <string>

namespace vrxtool {

class Progress {
 public:
  enum class Mode { kQuiet, kLines, kTerminal };

  explicit Progress(Mode mode) : mode_(mode) {}
  // kTerminal when stderr is a terminal, else kLines; kQuiet if quiet.
  static Mode detect_mode(bool quiet);

  bool enabled() const { return mode_ != Mode::kQuiet; }
  bool animated() const { return mode_ == Mode::kTerminal; }

  // Shows text (with a bar of fraction 0..1 on a terminal), at most every
  // half second on a terminal and every two seconds as lines.
  void update(const std::string& text, double fraction);
  // The final state, always shown; ends the redrawn line.
  void finish(const std::string& text);

 private:
  void draw(const std::string& text, double fraction);

  using Clock = std::chrono::steady_clock;
  Mode mode_;
  bool shown_ = false;
  Clock::time_point last_{};
  std::size_t drawn_width_ = 0;
};

// Whole seconds, rounded up: "5 s", "250 min 10 s".
std::string duration_text(double seconds);
// "rows 37/120, 5 s left"
std::string rows_text(std::size_t done, std::size_t total, double seconds_left);

}  // namespace vrxtool
