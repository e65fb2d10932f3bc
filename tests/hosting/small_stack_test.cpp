// The calls that use the most stack, each on a thread made with a small
// stack, as a host that makes its own threads gives them: VRX5120.h
// promises about 65 KiB (one 64 KiB buffer) and at most 128 KiB needed, so a
// second 64 KiB buffer on one call's path overflows this thread.
#include <cstddef>
#include <functional>

#include "support/sim_test.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace vrxtest {
namespace {

// The call's 65 KiB, the simulated FTCSPI's few KiB and the thread's own
// start-up, with room to spare, but less than two buffers.
constexpr std::size_t kSmallStack = 96 * 1024;

#ifdef _WIN32
DWORD WINAPI thread_main(void* call) {
  (*static_cast<std::function<void()>*>(call))();
  return 0;
}
#else
void* thread_main(void* call) {
  (*static_cast<std::function<void()>*>(call))();
  return nullptr;
}
#endif

// Runs call on a new thread of kSmallStack bytes of stack.
void run_on_small_stack(std::function<void()> call) {
#ifdef _WIN32
  HANDLE thread = CreateThread(nullptr, kSmallStack, thread_main, &call,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
  pthread_t thread;
  const int made = pthread_create(&thread, &attributes, thread_main, &call);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(made, 0);
  pthread_join(thread, nullptr);
#endif
}

using SmallStack = SimTest;

TEST_F(SmallStack, TheDeepestCallsRunOnAThreadOf96KiB) {
  int32_t read = -2, written = -2, loaded = -2, tested = -2;
  run_on_small_stack([&] {
    readVRX_5120 value{};
    rdVRX_5120 all{};
    read = read_reg(kHandle, 0x01, &value, 1, &all);

    STCOMMon common{};
    STTXCFG txcfg{};
    STPLLCFG pllcfg{};
    STFREQNCO freqnco{};
    STPHINCO phinco{};
    STDAC_CFG dac_a{}, dac_b{};
    STDAC_AUX aux_a{}, aux_b{};
    written = write_reg(kHandle, &common, &txcfg, &pllcfg, &freqnco, &phinco,
                        &dac_a, &dac_b, &aux_a, &aux_b);

    const VRX_5120 row{0x01, 0xb3};
    ADDVAL echo{};
    loaded = load_excel(kHandle, &row, &echo);

    const PLLTest pll{};
    const DACTest0 dac0{};
    const DACTest1 dac1{};
    const DACTest2 dac2{};
    const DACTest3 dac3{};
    const Functional_test functional{};
    tested =
        DAC_Current(kHandle, &pll, &dac0, &dac1, &dac2, &dac3, &functional);
  });
  EXPECT_EQ(read, 0);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(tested, 0);
  EXPECT_EQ(vrxsim_call_count(), 27u + 9u + 1u + 6u);
}

}  // namespace
}  // namespace vrxtest
