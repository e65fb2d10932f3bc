#include "fuzz/limited_fields.h"

namespace vrxfuzz {

namespace {
unsigned bits(std::uint8_t byte, unsigned high, unsigned low) {
  return (static_cast<unsigned>(byte) >> low) & ((1U << (high - low + 1)) - 1);
}
}  // namespace

// Flags sit at bits 7..5 and shift only upward: bits 4..0 are the fields'.
bool limited_fields_sent(const STTXCFG& after, const vrxsim_call& call) {
  return after.b4_2 <= 4 && after.b1_0 <= 3 &&
         bits(call.data[0], 4, 2) == after.b4_2 &&
         bits(call.data[0], 1, 0) == after.b1_0;
}

// b0 is shifted by 0 unmasked: a value beyond 1 reaches the fields' bits.
bool limited_fields_sent(const STPLLCFG& after, const vrxsim_call& call) {
  if (after.b4_3 > 2 || after.b2_1 > 2) return false;
  if ((static_cast<std::uint32_t>(after.b0) & 0x1eU) != 0) return true;
  return bits(call.data[0], 4, 3) == after.b4_3 &&
         bits(call.data[0], 2, 1) == after.b2_1;
}

// Only bits 7..6 of the third byte take flags.
bool limited_fields_sent(const STDAC_CFG& after, const vrxsim_call& call,
                         bool full_write) {
  const unsigned wide_max = full_write ? 0xfff : 0x7ff;
  if (after.b23_22_15_14 > 0xf || after.b21_16_5_0 > wide_max) return false;
  if (full_write && after.b13_8 > 0x3f) return false;
  const unsigned split =
      bits(call.data[0], 7, 6) << 2 | bits(call.data[1], 7, 6);
  const unsigned wide =
      bits(call.data[0], 5, 0) << 6 | bits(call.data[2], 5, 0);
  return split == after.b23_22_15_14 && wide == after.b21_16_5_0 &&
         bits(call.data[1], 5, 0) == (after.b13_8 & 0x3fU);
}

// b15 lands on bit 7 of the first byte and above; bits 1..0 and the whole
// second byte are b9_0's.
bool limited_fields_sent(const STDAC_AUX& after, const vrxsim_call& call) {
  const unsigned sent =
      static_cast<unsigned>(call.data[1]) << 2 | bits(call.data[0], 1, 0);
  return after.b9_0 <= 0x3ff && sent == after.b9_0;
}

}  // namespace vrxfuzz
