#pragma once
// Registers 0x00 (common), 0x01 (TX configuration), 0x02 (PLL configuration).
#include "VRX5120.h"
#include "spi/register_run.h"

namespace vrx::blocks {

// write_reg leaves bit 2 of register 0x00 out of the byte it sends.
enum class CommonBit2 { kSent, kNotRead };

spi::RegisterRun common_run(const STCOMMon& in, CommonBit2 bit2);
// Both limit their 8-bit fields and store them back before packing.
spi::RegisterRun txcfg_run(STTXCFG& in);
spi::RegisterRun pllcfg_run(STPLLCFG& in);

}  // namespace vrx::blocks
