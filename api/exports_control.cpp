/*
 * Each export picks a run description at compile time and lets send_block limit, pack, echo and
 * send the record.
 */
#include "api/exported.h"
#include "api/null_records.h"
#include "api/send_block.h"
#include "blocks/register_map.h"

using namespace vrx;

extern "C" {

int32_t VRX5120_CALL COMMon(uint32_t handle, const STCOMMon* in,
                            OUTCOMMon* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  return api::send_block<blocks::kCommon>(handle, *in, *out);
}

int32_t VRX5120_CALL TXCFG(uint32_t handle, STTXCFG* in, OUTTXCFG* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  // Fields 1, 0, 1, 9, 7 become 0x80 + 0x20 + (4 << 2) + 3 = 0xb3, and the record keeps 4 and 3.
  return api::send_block<blocks::kTxCfg>(handle, *in, *out);
}

int32_t VRX5120_CALL PLLCFG(uint32_t handle, STPLLCFG* in, OUTPLLCFG* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  return api::send_block<blocks::kPllCfg>(handle, *in, *out);
}

}  // extern "C"
