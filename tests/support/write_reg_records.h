#pragma once
// One set of write_reg records, each field away from its reset value, for
// tests that send the whole set-up and look at what reached the chip.
#include <cstdint>

#include "VRX5120.h"

namespace vrxtest {

struct WriteRegRecords {
  const STCOMMon common{1, 0, 1, 0, 1, 0, 1, 1};
  STTXCFG txcfg{0, 1, 0, 3, 2};
  STPLLCFG pllcfg{1, 0, 1, 1, 2};
  const STFREQNCO freqnco{0x12345678};
  const STPHINCO phinco{0xbeef};
  STDAC_A_CFG dac_a_cfg{1, 0, 0x9, 0x15, 0x5a5};
  STDAC_B_CFG dac_b_cfg{0, 1, 0x6, 0x2a, 0x9c3};
  STDAC_A_AUX dac_a_aux{1, 0x2d6};
  STDAC_B_AUX dac_b_aux{0, 0x1e7};

  // write_reg is the export itself or its address in a loaded library.
  template <typename WriteReg>
  std::int32_t send(WriteReg&& write_reg, std::uint32_t handle) {
    return write_reg(handle, &common, &txcfg, &pllcfg, &freqnco, &phinco,
                     &dac_a_cfg, &dac_b_cfg, &dac_a_aux, &dac_b_aux);
  }
};

}  // namespace vrxtest
