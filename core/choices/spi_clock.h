#pragma once
// --spi-clock: the fastest SPI clock that is not above the one asked for.
#include <cstdint>
#include <string>

namespace vrxcore {

// The SPI clock asked for and the divisor that gives it.
struct SpiClock {
  std::uint32_t divisor = 0;
  std::uint32_t hz = 0;
};

// The clock used when --spi-clock is not given.
inline constexpr std::uint32_t kDefaultSpiClockHz = 1'000'000;

// "1000000", "0xf4240", "500k", "1M" in Hz. Throws CoreError (kExitBadInput)
// for anything else, 0, or a clock above 4294967295 Hz (FTCSPI takes the
// request in 32 bits), which is said.
std::uint32_t parse_clock_hz(const std::string& text);

// The refusal of a request above 4294967295 Hz, given as text.
[[noreturn]] void refuse_clock_above_32_bits(const std::string& text);

// The smallest divisor whose exact clock is not above hz, and that clock
// rounded down (blocks/spi_clock.h): from the 12 MHz base, the same for
// every FTCSPI; from 60 MHz for a high-speed channel (FT2232H, FT4232H:
// divide-by-5 off once initialised). Throws CoreError (kExitBadInput) when
// even the slowest clock is faster.
SpiClock choose_spi_clock(std::uint32_t hz, bool high_speed = false);

}  // namespace vrxcore
