/*
 * Shows how far a long operation has come, on stderr so that results on standard output stay
 * apart. Updates are rationed by a steady clock and then drawn as a bar or a plain line, depending
 * on the mode; the final state skips the rationing. The drawing step remembers the last width, so
 * that a shorter line can cover a longer one.
 */
#include "output/progress.h"

#include <cmath>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vrxtool {

namespace {
constexpr auto kTerminalPeriod = std::chrono::milliseconds(500);
constexpr auto kLinePeriod = std::chrono::seconds(2);
constexpr int kBarWidth = 20;
}  // namespace

Progress::Mode Progress::detect_mode(bool quiet) {
  if (quiet) return Mode::kQuiet;
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
  const bool terminal = isatty(fileno(stderr)) != 0;
#endif
  return terminal ? Mode::kTerminal : Mode::kLines;
}

void Progress::update(const std::string& text, double fraction) {
  if (!enabled()) return;
  const auto now = Clock::now();
  const auto period = animated() ? Clock::duration(kTerminalPeriod)
                                 : Clock::duration(kLinePeriod);
  // The first update passes at once. One that comes too early is dropped, not kept for later.
  if (shown_ && now - last_ < period) return;
  last_ = now;
  draw(text, fraction);
}

void Progress::finish(const std::string& text) {
  if (!enabled()) return;
  draw(text, 1.0);
  if (animated()) std::fputc('\n', stderr);
  std::fflush(stderr);
  // Readies the object for another round: its first update shows at once, with no padding for a
  // line already ended.
  shown_ = false;
  drawn_width_ = 0;
}

void Progress::draw(const std::string& text, double fraction) {
  shown_ = true;
  if (!animated()) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    return;
  }
  // Keeps filled within 0 to 20; beyond that, one of the unsigned counts below would wrap to a
  // huge length.
  const double clamped = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
  const int filled = static_cast<int>(std::lround(clamped * kBarWidth));
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#')
      .append(static_cast<std::size_t>(kBarWidth - filled), '.')
      .append("] ")
      .append(text);
  // Blank out what a longer earlier line left on screen.
  const std::size_t width = line.size();
  if (width < drawn_width_) line.append(drawn_width_ - width, ' ');
  // The width without padding: after 40 columns a line of 30 gets 10 blanks, and the next is
  // measured against 30.
  drawn_width_ = width;
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
}

std::string duration_text(double seconds) {
  // Rounded up before the split into minutes: 59.2 becomes 60 and shows as "1 min 0 s".
  const long whole = std::lround(std::ceil(seconds < 0 ? 0 : seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) +
         " s";
}

std::string rows_text(std::size_t done, std::size_t total,
                      double seconds_left) {
  return "rows " + std::to_string(done) + "/" + std::to_string(total) + ", " +
         duration_text(seconds_left) + " left";
}

}  // namespace vrxtool
