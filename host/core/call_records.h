#pragma once
// The records the exports take, one of each, as the core gives and takes
// them: every run's input record as its bytes, by the run's name.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "VRX5120.h"

namespace vrxtool {

// Every record a call may need, zeroed. clock and multiplier_code are the
// scalar arguments of FREQNCO.
struct CallRecords {
  STCOMMon common{};
  STTXCFG txcfg{};
  STPLLCFG pllcfg{};
  STFREQNCO freqnco{};
  std::uint32_t clock = 0;
  std::uint8_t multiplier_code = 0;
  STPHINCO phinco{};
  STDAC_A_CFG dac_a_cfg{};
  STDAC_B_CFG dac_b_cfg{};
  STDAC_A_AUX dac_a_aux{};
  STDAC_B_AUX dac_b_aux{};
  PLLTest pll_test{};
  DACTest0 dac_test0{};
  DACTest1 dac_test1{};
  DACTest2 dac_test2{};
  DACTest3 dac_test3{};
  Functional_test functional_test{};
  name minus{};
};

// The records of a core answer ({"TXCFG": "b3", ..., "clock": 0}); runs it
// does not give stay as they are.
void load_records(CallRecords& records, const nlohmann::json& given);
// Every record, as the core takes them.
nlohmann::json records_json(const CallRecords& records);

}  // namespace vrxtool
