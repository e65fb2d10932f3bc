#include "ftcspi/spi_clock.h"

#include <cstdio>

#include "inputs/numbers.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {

// SK = 12 MHz / ((1 + d) * 2) = 6 MHz / (1 + d); from 60 MHz on a
// high-speed channel with divide-by-5 off.
constexpr std::uint64_t kHalfBaseHz = 6'000'000;
constexpr std::uint64_t kHighSpeedHalfBaseHz = 30'000'000;

}  // namespace

std::uint32_t parse_clock_hz(const std::string& text) {
  std::uint64_t scale = 1;
  std::string digits = text;
  if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'M')) {
    scale = digits.back() == 'k' ? 1'000 : 1'000'000;
    digits.pop_back();
  }
  const auto number = parse_number(digits);
  if (!number || *number == 0 ||
      static_cast<std::uint64_t>(*number) * scale > UINT32_MAX)
    throw bad_input("--spi-clock " + text +
                    ": expected a clock in Hz above 0 (1000000, 500k, 1M)");
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number) *
                                    scale);
}

SpiClock choose_spi_clock(std::uint32_t hz, bool high_speed) {
  const std::uint64_t half_base =
      high_speed ? kHighSpeedHalfBaseHz : kHalfBaseHz;
  // The smallest d with 6 MHz / (1 + d) <= hz, from the exact clock:
  // FTCSPI's own figure is rounded down, and may be above hz.
  const std::uint64_t divisor =
      hz == 0 ? UINT64_MAX : (half_base + hz - 1) / hz - 1;
  if (divisor > FTCSPI_MAX_CLOCK_DIVISOR) {
    char slowest[32];
    std::snprintf(slowest, sizeof slowest, "%.2f",
                  double(half_base) / (FTCSPI_MAX_CLOCK_DIVISOR + 1.0));
    throw bad_input("--spi-clock " + std::to_string(hz) +
                    ": the slowest SPI clock is " + slowest + " Hz (divisor " +
                    std::to_string(FTCSPI_MAX_CLOCK_DIVISOR) +
                    (high_speed ? ", on a high-speed adapter" : "") + ")");
  }
  return {static_cast<std::uint32_t>(divisor),
          static_cast<std::uint32_t>(half_base / (1 + divisor))};
}

}  // namespace vrxtool
