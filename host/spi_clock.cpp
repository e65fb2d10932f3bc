/*
 * Turns the text of --spi-clock into Hz and finds the divisor whose clock comes closest to it
 * without going above. The clocks are asked of FTCSPI, not computed here, and a failed query ends
 * the search with an error.
 */
#include "spi_clock.h"

#include "ftcspi_status_text.h"
#include "numbers.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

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
  // The suffix is taken off and kept as a factor: "500k" leaves 500 with a scale of 1000, so
  // 500000 Hz.
  if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'M')) {
    scale = digits.back() == 'k' ? 1'000 : 1'000'000;
    digits.pop_back();
  }
  const auto number = parse_number(digits);
  // The product is formed in 64 bits to be compared with the 32-bit limit: "5000M" is 5000000000,
  // above 4294967295, and is refused.
  if (!number || *number == 0 ||
      static_cast<std::uint64_t>(*number) * scale > UINT32_MAX)
    throw bad_input("--spi-clock " + text +
                    ": expected a clock in Hz above 0 (1000000, 500k, 1M)");
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number) *
                                    scale);
}

SpiClock choose_spi_clock(const FtcspiDevices& ftcspi, std::uint32_t hz) {
  // FTCSPI's clock falls as the divisor grows: search the first that fits.
  std::uint32_t low = 0;
  std::uint32_t high = FTCSPI_MAX_CLOCK_DIVISOR;
  // The largest divisor is tried first. If even that clock is too fast nothing fits, and the
  // search below relies on high being a fit.
  const std::uint32_t slowest = clock_of(ftcspi, high);
  if (slowest > hz)
    throw bad_input("--spi-clock " + std::to_string(hz) +
                    ": the slowest SPI clock is " + std::to_string(slowest) +
                    " Hz (divisor " + std::to_string(high) + ")");
  // high always fits and every divisor below low is too fast. In a range of 0 to 7 where 5 is the
  // first fit, 3 is too fast, 5 fits, 4 is too fast, and both ends meet at 5.
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (clock_of(ftcspi, middle) <= hz)
      high = middle;
    else
      low = middle + 1;
  }
  return {low, clock_of(ftcspi, low)};
}

}  // namespace vrxtool
