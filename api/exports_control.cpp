#include "api/exported.h"
#include "api/send_block.h"
#include "blocks/control.h"

using namespace vrx;

extern "C" {

int32_t VRX5120_CALL COMMon(uint32_t handle, const STCOMMon* in,
                            OUTCOMMon* out) {
  return api::send_block(
      handle, blocks::common_run(*in, blocks::CommonBit2::kSent), *out);
}

int32_t VRX5120_CALL TXCFG(uint32_t handle, STTXCFG* in, OUTTXCFG* out) {
  return api::send_block(handle, blocks::txcfg_run(*in), *out);
}

int32_t VRX5120_CALL PLLCFG(uint32_t handle, STPLLCFG* in, OUTPLLCFG* out) {
  return api::send_block(handle, blocks::pllcfg_run(*in), *out);
}

}  // extern "C"
