#include "blocks/control.h"
#include "blocks/dac.h"
#include "blocks/nco.h"
#include "blocks/register_map.h"
#include "bulk/bulk.h"
#include "bulk/wait.h"
#include "spi/transfers.h"

namespace vrx::bulk {

// Each record is read, limited and written back only at its own step, and
// each transfer is followed by the settling time of its registers (2550 ms in
// all). The frequency goes out as it is: no tuning word here.
std::int32_t write_configuration(std::uint32_t handle,
                                 const Configuration& r) noexcept {
  using namespace blocks;
  spi::Transfers transfers(handle);
  transfers.write(common_run(*r.common, CommonBit2::kNotRead));
  wait_ms(150);
  transfers.write(txcfg_run(*r.txcfg));
  wait_ms(150);
  transfers.write(pllcfg_run(*r.pllcfg));
  wait_ms(150);
  transfers.write(
      frequency_run(static_cast<std::uint32_t>(r.freqnco->frequency)));
  wait_ms(600);
  transfers.write(phase_run(*r.phinco));
  wait_ms(300);
  transfers.write(
      dac_cfg_run(kDacACfgCommand, *r.dac_a_cfg, kDacCfgFullWriteLimits));
  wait_ms(300);
  transfers.write(
      dac_cfg_run(kDacBCfgCommand, *r.dac_b_cfg, kDacCfgFullWriteLimits));
  wait_ms(300);
  transfers.write(dac_aux_run(kDacAAuxCommand, *r.dac_a_aux));
  wait_ms(300);
  transfers.write(dac_aux_run(kDacBAuxCommand, *r.dac_b_aux));
  wait_ms(300);
  return transfers.result();
}

}  // namespace vrx::bulk
