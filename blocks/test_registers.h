#pragma once
// Test registers 0x10..0x14, 0x19 and register 0x0f: one data byte each,
// fields shifted and ORed with no mask and no limit.
#include "VRX5120.h"
#include "spi/register_run.h"

namespace vrx::blocks {

spi::RegisterRun pll_test_run(const PLLTest& in);
spi::RegisterRun dac_test01_run(std::uint8_t command, const DACTest01& in);
spi::RegisterRun dac_test23_run(std::uint8_t command, const DACTest23& in);
spi::RegisterRun functional_test_run(const Functional_test& in);
spi::RegisterRun minus_run(const name& in);

}  // namespace vrx::blocks
