#pragma once
// DAC channel configuration (three bytes) and auxiliary (two bytes) runs.
// Both channels share the packing; only the command byte differs.
#include <cstdint>

#include "VRX5120.h"
#include "spi/register_run.h"

namespace vrx::blocks {

// The single-register exports and write_reg limit two fields differently.
struct DacCfgLimits {
  bool limit_b13_8;  // write_reg only: at most 0x3f
  std::uint16_t b21_16_5_0_maximum;
};
inline constexpr DacCfgLimits kDacCfgExportLimits{false, 0x7ff};
inline constexpr DacCfgLimits kDacCfgFullWriteLimits{true, 0xfff};

// Limits are applied and stored back in offset order before packing.
spi::RegisterRun dac_cfg_run(std::uint8_t command, STDAC_CFG& in,
                             DacCfgLimits limits);
spi::RegisterRun dac_aux_run(std::uint8_t command, STDAC_AUX& in);

}  // namespace vrx::blocks
