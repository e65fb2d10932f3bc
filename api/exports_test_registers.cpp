#include "api/exported.h"
#include "api/send_block.h"
#include "blocks/register_map.h"
#include "blocks/test_registers.h"

using namespace vrx;

extern "C" {

// Six transfers in register order, each byte packed just before its
// transfer; a failed one does not stop the rest.
int32_t VRX5120_CALL DAC_Current(uint32_t handle, const PLLTest* pll,
                                 const DACTest0* dac0, const DACTest1* dac1,
                                 const DACTest2* dac2, const DACTest3* dac3,
                                 const Functional_test* functional) {
  spi::Transfers transfers(handle);
  transfers.write(blocks::pll_test_run(*pll));
  transfers.write(blocks::dac_test01_run(blocks::kDacTest0Command, *dac0));
  transfers.write(blocks::dac_test01_run(blocks::kDacTest1Command, *dac1));
  transfers.write(blocks::dac_test23_run(blocks::kDacTest2Command, *dac2));
  transfers.write(blocks::dac_test23_run(blocks::kDacTest3Command, *dac3));
  transfers.write(blocks::functional_test_run(*functional));
  return transfers.result();
}

int32_t VRX5120_CALL minus(uint32_t handle, const name* in) {
  return api::send(handle, blocks::minus_run(*in));
}

}  // extern "C"
