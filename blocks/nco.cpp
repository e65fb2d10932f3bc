/*
 * Splits a word into bytes, highest first, without limiting it or changing the caller's record:
 * phase 0x1234 is sent as 0x12, 0x34.
 */
#include "blocks/nco.h"

#include "blocks/bits.h"
#include "blocks/register_map.h"

namespace vrx::blocks {

spi::RegisterRun frequency_run(std::uint32_t word) {
  return {kFreqNcoCommand,
          4,
          {low_byte(word >> 24U), low_byte(word >> 16U), low_byte(word >> 8U),
           low_byte(word)}};
}

spi::RegisterRun phase_run(const STPHINCO& in) {
  const std::uint32_t word = in.b15_0;
  return {kPhiNcoCommand, 2, {low_byte(word >> 8U), low_byte(word)}};
}

}  // namespace vrx::blocks
