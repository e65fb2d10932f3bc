/*
 * Packs test records into single-byte register writes, sending six through one writer or one
 * through api::send. These exports have no output record, so the caller gets back only the status.
 */
#include "api/exported.h"
#include "api/null_records.h"
#include "api/send_block.h"
#include "blocks/register_map.h"

using namespace vrx;

extern "C" {

// Six transfers in register order, each byte packed just before its
// transfer; a failed one does not stop the rest.
int32_t VRX5120_CALL DAC_Current(uint32_t handle, const PLLTest* pll,
                                 const DACTest0* dac0, const DACTest1* dac1,
                                 const DACTest2* dac2, const DACTest3* dac3,
                                 const Functional_test* functional) {
  if (api::any_null(pll, dac0, dac1, dac2, dac3, functional))
    return VRX5120_NULL_RECORD;
  using blocks::kTestRegisterRuns;
  using blocks::limit_and_pack;
  // One writer spans the six transfers, so its result can report the first failure among them.
  spi::Writer writer(handle);
  writer.write(limit_and_pack<*kTestRegisterRuns[0]>(*pll));
  // dac0 and dac1 share a type, so a swapped pair would compile.
  writer.write(limit_and_pack<*kTestRegisterRuns[1]>(*dac0));
  writer.write(limit_and_pack<*kTestRegisterRuns[2]>(*dac1));
  // b4_1 is unmasked: 16 shifts to 0x20 and sets bit 5.
  writer.write(limit_and_pack<*kTestRegisterRuns[3]>(*dac2));
  writer.write(limit_and_pack<*kTestRegisterRuns[4]>(*dac3));
  writer.write(limit_and_pack<*kTestRegisterRuns[5]>(*functional));
  return writer.result();
}

int32_t VRX5120_CALL minus(uint32_t handle, const name* in) {
  if (api::any_null(in)) return VRX5120_NULL_RECORD;
  // Both flags at 1 send 0x03.
  return api::send(handle, blocks::limit_and_pack<blocks::kMinus>(*in));
}

}  // extern "C"
