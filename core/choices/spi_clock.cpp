#include "choices/spi_clock.h"

#include <cstdio>

#include "blocks/spi_clock.h"
#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

namespace blocks = vrx::blocks;

std::uint32_t parse_clock_hz(const std::string& text) {
  std::uint64_t scale = 1;
  std::string digits = text;
  if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'M')) {
    scale = digits.back() == 'k' ? 1'000 : 1'000'000;
    digits.pop_back();
  }
  const auto number = parse_number(digits);
  // A number of any length, which no clock request holds.
  if ((number && *number > 0 &&
       static_cast<std::uint64_t>(*number) * scale > UINT32_MAX) ||
      (!number && is_number_text(digits)))
    refuse_clock_above_32_bits(text);
  if (!number || *number <= 0)
    throw bad_input("--spi-clock " + printable_name(text) +
                    ": expected a clock in Hz above 0 (1000000, 500k, 1M)");
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number) *
                                    scale);
}

void refuse_clock_above_32_bits(const std::string& text) {
  throw bad_input("--spi-clock " + printable_name(text) + ": above " +
                  std::to_string(UINT32_MAX) +
                  " Hz, the highest clock request FTCSPI takes");
}

SpiClock choose_spi_clock(std::uint32_t hz, bool high_speed) {
  const blocks::ClockBase base =
      high_speed ? blocks::ClockBase::k60MHz : blocks::ClockBase::k12MHz;
  const std::uint64_t divisor = blocks::divisor_for(hz, base);
  if (divisor > blocks::kMaxClockDivisor) {
    char slowest[32];
    std::snprintf(slowest, sizeof slowest, "%.2f",
                  blocks::slowest_clock_hz(base));
    throw bad_input("--spi-clock " + std::to_string(hz) +
                    ": the slowest SPI clock is " + slowest + " Hz (divisor " +
                    std::to_string(blocks::kMaxClockDivisor) +
                    (high_speed ? ", on a high-speed adapter" : "") + ")");
  }
  const auto chosen = static_cast<std::uint32_t>(divisor);
  return {chosen, blocks::spi_clock_hz(chosen, base)};
}

}  // namespace vrxcore
