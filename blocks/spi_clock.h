#pragma once
// FTCSPI's SPI clock: SK = base / ((1 + d) * 2) = (base / 2) / (1 + d) for a
// divisor d of 0 to kMaxClockDivisor, the MPSSE engine's half period being
// 1 + d periods of its base clock. Two bases:
//   12 MHz: divide-by-5 on, every adapter as it is set up for this chip (an
//     FT2232C/D, and a high-speed chip's 60 MHz divided by 5); what
//     SPI_GetClock reports, and what --spi-clock and spi_clock= choose from.
//   60 MHz: a high-speed channel with divide-by-5 off; what
//     SPI_GetHiSpeedDeviceClock reports.
// The simulated and the libftdi1 FTCSPI, the tool, registers.json and the
// Python package all take the clock from here.
#include <cstdint>

#include "vrx5120/ftcspi.h"

namespace vrx::blocks {

enum class ClockBase : std::uint8_t {
  k12MHz,  // divide-by-5 on
  k60MHz,  // a high-speed channel, divide-by-5 off
};

// The largest divisor FTCSPI takes.
inline constexpr std::uint32_t kMaxClockDivisor = FTCSPI_MAX_CLOCK_DIVISOR;

constexpr std::uint32_t base_clock_hz(ClockBase base) {
  return base == ClockBase::k60MHz ? 60'000'000U : 12'000'000U;
}

// SK at divisor 0, and (1 + d) times SK at divisor d: 6 MHz or 30 MHz.
constexpr std::uint32_t half_base_clock_hz(ClockBase base) {
  return base_clock_hz(base) / 2U;
}

// SK at divisor d in Hz, rounded down, as FTCSPI computes it:
// base / ((1 + d) * 2). d is not checked against kMaxClockDivisor.
constexpr std::uint32_t spi_clock_hz(std::uint32_t divisor,
                                     ClockBase base = ClockBase::k12MHz) {
  return static_cast<std::uint32_t>(base_clock_hz(base) /
                                    ((1U + std::uint64_t{divisor}) * 2U));
}

// The smallest divisor whose exact clock, half base / (1 + d), is not above
// hz: never FTCSPI's rounded figure, which may be above hz. Above
// kMaxClockDivisor when even the slowest clock is faster than hz (or hz is
// 0).
constexpr std::uint64_t divisor_for(std::uint32_t hz,
                                    ClockBase base = ClockBase::k12MHz) {
  if (hz == 0) return UINT64_MAX;
  const std::uint64_t half_base = half_base_clock_hz(base);
  return (half_base + hz - 1U) / hz - 1U;
}

// The slowest exact clock, at kMaxClockDivisor: 91.55 Hz or 457.76 Hz.
constexpr double slowest_clock_hz(ClockBase base = ClockBase::k12MHz) {
  return double(half_base_clock_hz(base)) / (kMaxClockDivisor + 1.0);
}

static_assert(spi_clock_hz(0) == 6'000'000 && spi_clock_hz(5) == 1'000'000);
static_assert(spi_clock_hz(kMaxClockDivisor) == 91);
static_assert(spi_clock_hz(0, ClockBase::k60MHz) == 30'000'000 &&
              spi_clock_hz(kMaxClockDivisor, ClockBase::k60MHz) == 457);
static_assert(divisor_for(1'000'000) == 5 && divisor_for(857'142) == 7);
static_assert(divisor_for(6'000'000) == 0 && divisor_for(UINT32_MAX) == 0);
static_assert(divisor_for(92) <= kMaxClockDivisor &&
              divisor_for(91) > kMaxClockDivisor);

}  // namespace vrx::blocks
