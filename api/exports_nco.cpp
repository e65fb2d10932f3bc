#include "api/exported.h"
#include "api/null_records.h"
#include "api/send_block.h"
#include "blocks/nco.h"
#include "blocks/register_map.h"

using namespace vrx;

extern "C" {

// A null record is refused first; a zero divisor would fault the host
// process, and is refused before anything is computed, sent or written. The
// tuning word goes out in the frequency field's place.
int32_t VRX5120_CALL FREQNCO(uint32_t handle, const STFREQNCO* in,
                             uint32_t clock, uint8_t multiplier_code,
                             OUTFREQNCO* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  const uint32_t divisor = blocks::tuning_divisor(clock, multiplier_code);
  if (divisor == 0) return VRX5120_ZERO_CLOCK_DIVISOR;
  const STFREQNCO word{
      static_cast<int32_t>(blocks::tuning_word(in->frequency, divisor))};
  return api::send_block<blocks::kFreqNco>(handle, word, *out);
}

int32_t VRX5120_CALL PHINCO(uint32_t handle, const STPHINCO* in,
                            OUTPHINCO* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  return api::send_block<blocks::kPhiNco>(handle, *in, *out);
}

}  // extern "C"
