/*
 * Turns away calls with a missing record, then hands the rest to the bulk code and returns its
 * result unchanged. Single records are dereferenced into references on the way, so each check has
 * to come before its call.
 */
#include "api/exported.h"
#include "api/null_records.h"
#include "bulk/bulk.h"

using namespace vrx;

extern "C" {

int32_t VRX5120_CALL write_reg(uint32_t handle, const STCOMMon* common,
                               STTXCFG* txcfg, STPLLCFG* pllcfg,
                               const STFREQNCO* freqnco, const STPHINCO* phinco,
                               STDAC_A_CFG* dac_a_cfg, STDAC_B_CFG* dac_b_cfg,
                               STDAC_A_AUX* dac_a_aux, STDAC_B_AUX* dac_b_aux) {
  if (api::any_null(common, txcfg, pllcfg, freqnco, phinco, dac_a_cfg,
                    dac_b_cfg, dac_a_aux, dac_b_aux))
    return VRX5120_NULL_RECORD;
  // The list is matched by position. The A and B record types are the same typedef, so swapping
  // the two channels here would still compile.
  return bulk::write_configuration(
      handle, {common, txcfg, pllcfg, freqnco, phinco, dac_a_cfg, dac_b_cfg,
               dac_a_aux, dac_b_aux});
}

int32_t VRX5120_CALL read_reg(uint32_t handle, uint8_t address,
                              readVRX_5120* value, int32_t read_all,
                              rdVRX_5120* all) {
  // The list is written only when read_all is exactly 1.
  if (api::any_null(value) || (read_all == 1 && all == nullptr))
    return VRX5120_NULL_RECORD;
  // `all` stays a pointer because it may be null here, for instance when read_all is 2.
  return bulk::read_registers(handle, address, *value, read_all, all);
}

int32_t VRX5120_CALL load_excel(uint32_t handle, const VRX_5120* row,
                                ADDVAL* echo) {
  if (api::any_null(row, echo)) return VRX5120_NULL_RECORD;
  return bulk::load_row(handle, *row, *echo);
}

}  // extern "C"
