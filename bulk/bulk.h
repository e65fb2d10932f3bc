/*
 * Declares the calls that write a configuration, read registers back and load one table row, each
 * on a caller's handle.
 */
#pragma once
// The exports that span several registers or wait.
#include <cstdint>

#include "VRX5120.h"

namespace vrx::bulk {

struct Configuration {
  const STCOMMon* common;
  STTXCFG* txcfg;
  STPLLCFG* pllcfg;
  const STFREQNCO* freqnco;
  const STPHINCO* phinco;
  STDAC_CFG* dac_a_cfg;
  STDAC_CFG* dac_b_cfg;
  STDAC_AUX* dac_a_aux;
  STDAC_AUX* dac_b_aux;
};

std::int32_t write_configuration(std::uint32_t handle,
                                 const Configuration& records) noexcept;
// `all` is used only when read_all is exactly 1 and may otherwise be null.
std::int32_t read_registers(std::uint32_t handle, std::uint8_t address,
                            readVRX_5120& value, std::int32_t read_all,
                            rdVRX_5120* all) noexcept;
// echo is filled before the transfer, whatever its outcome.
std::int32_t load_row(std::uint32_t handle, const VRX_5120& row,
                      ADDVAL& echo) noexcept;

}  // namespace vrx::bulk
