/*
 * Sends one channel's configuration or auxiliary run per call. The A and B exports differ only in
 * the run passed to send_block, since their record types are identical.
 */
#include "api/exported.h"
#include "api/null_records.h"
#include "api/send_block.h"
#include "blocks/register_map.h"

using namespace vrx;

extern "C" {

int32_t VRX5120_CALL DAC_A_CFG(uint32_t handle, STDAC_A_CFG* in,
                               OUTDAC_A_CFG* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  // Fields 0, 1, 0x20, 0x41, 0x900 count as 0, 1, 0xf, 0x01, 0x7ff and go out as 0xdf, 0xc1, 0x7f.
  return api::send_block<blocks::kDacACfg>(handle, *in, *out);
}

int32_t VRX5120_CALL DAC_B_CFG(uint32_t handle, STDAC_B_CFG* in,
                               OUTDAC_B_CFG* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  return api::send_block<blocks::kDacBCfg>(handle, *in, *out);
}

int32_t VRX5120_CALL DAC_A_AUX(uint32_t handle, STDAC_A_AUX* in,
                               OUTDAC_A_AUX* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  // With b15 = 1 and b9_0 = 0x3ff, 0x83 is sent before 0xff.
  return api::send_block<blocks::kDacAAux>(handle, *in, *out);
}

int32_t VRX5120_CALL DAC_B_AUX(uint32_t handle, STDAC_B_AUX* in,
                               OUTDAC_B_AUX* out) {
  if (api::any_null(in, out)) return VRX5120_NULL_RECORD;
  return api::send_block<blocks::kDacBAux>(handle, *in, *out);
}

}  // extern "C"
