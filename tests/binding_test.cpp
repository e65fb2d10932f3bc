// The exports as a host binds them: by plain name from the loaded module.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"

namespace {

constexpr const char* kExports[] = {
    "COMMon",    "TXCFG",      "PLLCFG",      "FREQNCO",   "PHINCO",
    "DAC_A_CFG", "DAC_B_CFG",  "DAC_A_AUX",   "DAC_B_AUX", "write_reg",
    "read_reg",  "load_excel", "DAC_Current", "minus"};

TEST(Binding, EveryExportResolvesByNameAndCallsThrough) {
  // RTLD_NOW resolves the module's undefined functions at load, so a missing one fails here with a
  // dlerror text and not at the first call.
  void* module = dlopen(VRX5120_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  for (const char* name : kExports)
    EXPECT_NE(dlsym(module, name), nullptr) << name;

  using TxCfgFn = int32_t (*)(uint32_t, STTXCFG*, OUTTXCFG*);
  const auto txcfg = reinterpret_cast<TxCfgFn>(dlsym(module, "TXCFG"));
  ASSERT_NE(txcfg, nullptr);
  vrxsim_reset();
  // 9 is limited to 4 and 7 to 3, giving 0x80 | 0x20 | 4 << 2 | 3 = 0xb3.
  STTXCFG in{1, 0, 1, 9, 7};
  OUTTXCFG out{};
  EXPECT_EQ(txcfg(1, &in, &out), 0);
  EXPECT_EQ(out.bits7_0, 0xb3);
  // Counting one call shows that the module's transfer reached this simulator.
  EXPECT_EQ(vrxsim_call_count(), 1u);
  dlclose(module);
}

}  // namespace
