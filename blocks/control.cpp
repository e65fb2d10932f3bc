/*
 * Shifts record fields to their bits, ORs them and keeps the low byte as a one-byte run. The TX
 * and PLL packers change the caller's record first, so it holds the limited values afterwards.
 */
#include "blocks/control.h"

#include "blocks/bits.h"
#include "blocks/register_map.h"

namespace vrx::blocks {

spi::RegisterRun common_run(const STCOMMon& in, CommonBit2 bit2) {
  // Flags are not masked, so a value other than 0 or 1 reaches higher bits: b0 = 2 sets bit 1.
  std::uint32_t bits = flag_at(in.b7, 7) | flag_at(in.b6, 6) |
                       flag_at(in.b5, 5) | flag_at(in.b4, 4) |
                       flag_at(in.b3, 3) | flag_at(in.b1, 1) |
                       flag_at(in.b0, 0);
  if (bit2 == CommonBit2::kSent) bits |= flag_at(in.b2, 2);
  return {kCommonCommand, 1, {low_byte(bits)}};
}

spi::RegisterRun txcfg_run(STTXCFG& in) {
  // Bits 4..2 take at most 4; bits 1..0 at most 3.
  in.b4_2 = limited<std::uint8_t>(in.b4_2, 4);
  in.b1_0 = limited<std::uint8_t>(in.b1_0, 3);
  // With b7 = b5 = 1, b6 = 0, b4_2 = 9 and b1_0 = 7, the limited 4 and 3 give 0xb3.
  const std::uint32_t bits =
      flag_at(in.b7, 7) | flag_at(in.b6, 6) | flag_at(in.b5, 5) |
      static_cast<std::uint32_t>(in.b4_2) << 2U | in.b1_0;
  return {kTxCfgCommand, 1, {low_byte(bits)}};
}

spi::RegisterRun pllcfg_run(STPLLCFG& in) {
  // Both two-bit fields take at most 2; bit 6 has no field.
  in.b4_3 = limited<std::uint8_t>(in.b4_3, 2);
  in.b2_1 = limited<std::uint8_t>(in.b2_1, 2);
  const std::uint32_t bits = flag_at(in.b7, 7) | flag_at(in.b5, 5) |
                             static_cast<std::uint32_t>(in.b4_3) << 3U |
                             static_cast<std::uint32_t>(in.b2_1) << 1U |
                             flag_at(in.b0, 0);
  return {kPllCfgCommand, 1, {low_byte(bits)}};
}

}  // namespace vrx::blocks
