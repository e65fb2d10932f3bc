/*
 * Limits fields in the caller's record, then spreads them over the bytes of a run; the caller
 * picks the channel through the command byte.
 */
#include "blocks/dac.h"

#include "blocks/bits.h"

namespace vrx::blocks {

spi::RegisterRun dac_cfg_run(std::uint8_t command, STDAC_CFG& in,
                             DacCfgLimits limits) {
  in.b23_22_15_14 = limited<std::uint8_t>(in.b23_22_15_14, 0xf);
  if (limits.limit_b13_8) in.b13_8 = limited<std::uint8_t>(in.b13_8, 0x3f);
  in.b21_16_5_0 = limited(in.b21_16_5_0, limits.b21_16_5_0_maximum);

  const std::uint32_t split = in.b23_22_15_14;  // bits 3..2 | bits 1..0
  const std::uint32_t wide = in.b21_16_5_0;     // bits 11..6 | bits 5..0
  // Split 9 and wide 0x900 give 0x80 | 0x24 = 0xa4 here; split's low bits go to the middle byte.
  const std::uint32_t high = ((split << 4U) & 0xc0U) | ((wide >> 6U) & 0x3fU);
  // The mask matters when b13_8 was not limited: 0x41 is then sent as 0x01, not 0x3f.
  const std::uint32_t middle = ((split << 6U) & 0xc0U) | (in.b13_8 & 0x3fU);
  const std::uint32_t low =
      flag_at(in.b7, 7) | flag_at(in.b6, 6) | (wide & 0x3fU);
  return {command, 3, {low_byte(high), low_byte(middle), low_byte(low)}};
}

spi::RegisterRun dac_aux_run(std::uint8_t command, STDAC_AUX& in) {
  in.b9_0 = limited<std::uint16_t>(in.b9_0, 0x3ff);
  const std::uint32_t value = in.b9_0;
  // Bits 14..10 of the run are always 0.
  const std::uint32_t high = flag_at(in.b15, 7) | (value & 0x3U);
  // The low two bits travel in the first byte: 0x006 gives 0x02, then 0x01.
  return {command, 2, {low_byte(high), low_byte(value >> 2U)}};
}

}  // namespace vrx::blocks
