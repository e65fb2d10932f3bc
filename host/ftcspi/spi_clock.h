#pragma once
// --spi-clock: the fastest SPI clock that is not above the one asked for,
// as the core chooses it.
#include <cstdint>
#include <string>

namespace vrxtool {

// The SPI clock asked for and the divisor that gives it.
struct SpiClock {
  std::uint32_t divisor = 0;
  std::uint32_t hz = 0;
};

// The clock used when --spi-clock is not given.
inline constexpr std::uint32_t kDefaultSpiClockHz = 1'000'000;

// "1000000", "0xf4240", "500k", "1M" in Hz. Throws ToolError (kExitBadInput)
// for anything else or 0.
std::uint32_t parse_clock_hz(const std::string& text);
// The smallest divisor whose exact clock is not above hz (from 60 MHz on a
// high-speed channel). Throws ToolError (kExitBadInput) when even the
// slowest clock is faster.
SpiClock choose_spi_clock(std::uint32_t hz, bool high_speed = false);

}  // namespace vrxtool
