/*
 * Leaves both parsing and divisor choice to the core's "spi_clock" operation, which answers a text
 * with "requested" and a frequency with "divisor" and "hz".
 */
#include "ftcspi/spi_clock.h"

#include "core/core_client.h"

namespace vrxtool {

std::uint32_t parse_clock_hz(const std::string& text) {
  return core_call({{"op", "spi_clock"}, {"text", text}})
      .at("requested")
      .get<std::uint32_t>();
}

SpiClock choose_spi_clock(std::uint32_t hz, bool high_speed) {
  const CoreJson answer =
      core_call({{"op", "spi_clock"}, {"hz", hz}, {"high_speed", high_speed}});
  return {answer.at("divisor").get<std::uint32_t>(),
          answer.at("hz").get<std::uint32_t>()};
}

}  // namespace vrxtool
