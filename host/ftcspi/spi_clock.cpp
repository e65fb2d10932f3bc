#include "ftcspi/spi_clock.h"

#include <cstdio>

#include "ftcspi/status_text.h"
#include "inputs/numbers.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {

constexpr std::uint64_t kHalfBaseHz = 6'000'000;

std::uint32_t clock_of(const FtcspiDevices& ftcspi, std::uint32_t divisor) {
  std::uint32_t hz = 0;
  const std::uint32_t status = ftcspi.get_clock(divisor, &hz);
  if (status != 0)
    throw ToolError(kExitCallFailed,
                    "FTCSPI's clock of divisor " + std::to_string(divisor) +
                        " failed: " + describe_ftcspi_status(status));
  return hz;
}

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

SpiClock choose_spi_clock(const FtcspiDevices& ftcspi, std::uint32_t hz) {
  // SK = 12 MHz / ((1 + d) * 2): the smallest d with 6 MHz / (1 + d) <= hz.
  // FTCSPI's own figure is rounded down, so it cannot choose by itself.
  const std::uint64_t divisor = (kHalfBaseHz + hz - 1) / hz - 1;
  if (divisor > FTCSPI_MAX_CLOCK_DIVISOR) {
    char slowest[32];
    std::snprintf(slowest, sizeof slowest, "%.2f",
                  double(kHalfBaseHz) / (FTCSPI_MAX_CLOCK_DIVISOR + 1.0));
    throw bad_input("--spi-clock " + std::to_string(hz) +
                    ": the slowest SPI clock is " + slowest + " Hz (divisor " +
                    std::to_string(FTCSPI_MAX_CLOCK_DIVISOR) + ")");
  }
  SpiClock clock{static_cast<std::uint32_t>(divisor), 0};
  clock.hz = clock_of(ftcspi, clock.divisor);
  // An FTCSPI on another base clock: slower until its figure fits.
  while (clock.hz > hz && clock.divisor < FTCSPI_MAX_CLOCK_DIVISOR)
    clock.hz = clock_of(ftcspi, ++clock.divisor);
  return clock;
}

}  // namespace vrxtool
