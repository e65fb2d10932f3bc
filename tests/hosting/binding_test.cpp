// The exports as a host binds them: by plain name from the loaded module.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "VRX5120.h"
#include "export_list.h"
#include "sim/vrx5120_sim.h"
#include "spi/ftcspi.h"
#include "support/c_call_probe.h"
#include "support/dynamic_library.h"

namespace vrxtest {
namespace {

// Looks up the exports in the loaded libraries the way a host does and calls them through the
// addresses found. The first test makes one typed call. Where the C call probe is built in, two
// more pass arguments as 32-bit words and learn from the probe how many bytes the callee took off
// the stack: 0 for VRX5120's exports, 52 for the simulator's two calls. The simulator is reset
// before the calls that are counted, so its log holds those alone.
#define VRXTEST_NAME(name) #name,
// The list macro applies VRXTEST_NAME to every export, giving one quoted name apiece, so the table
// follows export_list.h.
constexpr const char* kExports[] = {VRX5120_EXPORTS(VRXTEST_NAME)};
#undef VRXTEST_NAME
// A change in the number of exports stops the build here. The call table further down must then
// gain or lose a row as well.
static_assert(std::size(kExports) == 14);

TEST(Binding, EveryExportResolvesByNameAndCallsThrough) {
  const DynamicLibrary module(VRX5120_LIBRARY_PATH);
  ASSERT_TRUE(module.loaded()) << module.error();
  for (const char* name : kExports)
    EXPECT_NE(module.address(name), nullptr) << name;

  using TxCfgFn = int32_t(VRX5120_CALL*)(uint32_t, STTXCFG*, OUTTXCFG*);
  const auto txcfg = module.function<TxCfgFn>("TXCFG");
  ASSERT_NE(txcfg, nullptr);
  vrxsim_reset();
  vrxsim_strict_handles(0);  // handle 1 is never opened
  // 0xb3 is binary 1011 0011. The high-speed test gets the same byte from 1, 0, 1, 4, 3, which
  // side by side make 1, 0, 1, 100, 11; so the 9 and 7 here are taken as 4 and 3.
  STTXCFG in{1, 0, 1, 9, 7};
  OUTTXCFG out{};
  EXPECT_EQ(txcfg(1, &in, &out), 0);
  EXPECT_EQ(out.bits7_0, 0xb3);
  EXPECT_EQ(vrxsim_call_count(), 1u);
}

#ifdef VRXTEST_HAS_C_CALL_PROBE

// Zeroed room for any record, one per pointer argument.
struct Scratch {
  alignas(4) std::uint8_t bytes[64] = {};
};

// The probe takes its arguments as 32-bit words, so this cast keeps the whole address just where
// pointers are 32 bits wide.
std::uint32_t word(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

struct ExportCall {
  const char* name;
  std::vector<std::uint32_t> args;  // handle first
};

// Every export called with valid records, as LabVIEW's "C" setting calls it:
// none may remove its own arguments from the stack (that would be
// __stdcall, and would leave LabVIEW's stack off after every call).
TEST(Binding, EveryExportUsesTheCCallingConvention) {
  const DynamicLibrary module(VRX5120_LIBRARY_PATH);
  ASSERT_TRUE(module.loaded()) << module.error();
  // Nine, because write_reg takes nine record pointers after the handle.
  Scratch r[9];
  vrxsim_strict_handles(0);  // handle 7 is never opened
  const std::uint32_t h = 7;
  const std::uint32_t clock = 1000;
  const std::vector<ExportCall> calls = {
      {"COMMon", {h, word(&r[0]), word(&r[1])}},
      {"TXCFG", {h, word(&r[0]), word(&r[1])}},
      {"PLLCFG", {h, word(&r[0]), word(&r[1])}},
      {"FREQNCO", {h, word(&r[0]), clock, 0, word(&r[1])}},
      {"PHINCO", {h, word(&r[0]), word(&r[1])}},
      {"DAC_A_CFG", {h, word(&r[0]), word(&r[1])}},
      {"DAC_B_CFG", {h, word(&r[0]), word(&r[1])}},
      {"DAC_A_AUX", {h, word(&r[0]), word(&r[1])}},
      {"DAC_B_AUX", {h, word(&r[0]), word(&r[1])}},
      {"write_reg",
       {h, word(&r[0]), word(&r[1]), word(&r[2]), word(&r[3]), word(&r[4]),
        word(&r[5]), word(&r[6]), word(&r[7]), word(&r[8])}},
      {"read_reg", {h, 0x01, word(&r[0]), 0, 0}},
      {"load_excel", {h, word(&r[0]), word(&r[1])}},
      {"DAC_Current",
       {h, word(&r[0]), word(&r[1]), word(&r[2]), word(&r[3]), word(&r[4]),
        word(&r[5])}},
      {"minus", {h, word(&r[0])}},
  };
  // The loop covers what is in the table, so the table has to be as long as the export list.
  ASSERT_EQ(calls.size(), std::size(kExports));
  for (const ExportCall& call : calls) {
    SCOPED_TRACE(call.name);
    const void* fn = module.address(call.name);
    ASSERT_NE(fn, nullptr);
    // Inside the loop, so the call and deviation counts below belong to this export alone.
    vrxsim_reset();
    std::int32_t result = -99;
    // The probe returns the bytes the callee removed: 0 means the caller clears the stack, as the
    // C convention requires.
    EXPECT_EQ(vrxtest_c_call_probe(fn, call.args.data(),
                                   static_cast<std::uint32_t>(call.args.size()),
                                   &result),
              0u);
    EXPECT_EQ(result, 0);
    EXPECT_GT(vrxsim_call_count(), 0u);
    EXPECT_EQ(vrxsim_deviation_count(), 0u) << vrxsim_last_deviation();
  }
}

// The simulated FTCSPI.dll offers the two calls as the vendor's does: at
// ordinals 12 (write) and 13 (read) with no names, __stdcall with 13
// arguments of 32 bits (the callee removes 52 bytes).
TEST(Binding, SimulatorOffersBothCallsByOrdinalOnly) {
  const DynamicLibrary sim(FTCSPI_LIBRARY_PATH);
  ASSERT_TRUE(sim.loaded()) << sim.error();
  // Plain and decorated spellings must all fail to resolve. Finding vrxsim_reset afterwards shows
  // that name lookup works on this module, so the nulls mean something.
  for (const char* name : {"ftcspi_write", "ftcspi_read", "ftcspi_write@52",
                           "_ftcspi_write@52", "_ftcspi_read@52"})
    EXPECT_EQ(sim.address(name), nullptr) << name;
  EXPECT_NE(sim.address("vrxsim_reset"), nullptr);

  std::uint32_t start[FTCSPI_CONDITION_WORDS] = FTCSPI_START_CONDITION;
  std::uint32_t wait_complete[FTCSPI_CONDITION_WORDS] = {};
  std::uint32_t high_pins[FTCSPI_HIGH_PIN_WORDS] = {};
  std::uint32_t returned = 0;
  // Register address 0x01 goes in the first control byte; the read below sends 0x81, the same
  // address with the top bit set, and gets back the 0x5a written here.
  std::uint8_t control[256] = {0x01};
  std::uint8_t data[16] = {0x5a};
  const std::uint32_t h = 3;
  // Thirteen words of 4 bytes make the 52 the probe must report. The length has to match the 13
  // passed with it below.
  const std::vector<std::uint32_t> write_args = {h,
                                                 word(start),
                                                 FTCSPI_MSB_FIRST,
                                                 FTCSPI_FALLING_EDGE,
                                                 FTCSPI_CONTROL_BITS,
                                                 word(control),
                                                 FTCSPI_CONTROL_BYTES,
                                                 FTCSPI_WITH_DATA,
                                                 8,
                                                 word(data),
                                                 1,
                                                 word(wait_complete),
                                                 word(high_pins)};
  std::uint8_t read_control[256] = {0x81};
  std::uint8_t read_data[16] = {};
  const std::vector<std::uint32_t> read_args = {h,
                                                word(start),
                                                FTCSPI_MSB_FIRST,
                                                FTCSPI_FALLING_EDGE,
                                                FTCSPI_CONTROL_BITS,
                                                word(read_control),
                                                FTCSPI_CONTROL_BYTES,
                                                FTCSPI_MSB_FIRST,
                                                FTCSPI_FALLING_EDGE,
                                                FTCSPI_READ_BITS,
                                                word(read_data),
                                                word(&returned),
                                                word(high_pins)};

  vrxsim_reset();
  vrxsim_strict_handles(0);  // handle 3 is never opened
  std::int32_t status = -1;
  const void* write = sim.address(12u);
  const void* read = sim.address(13u);
  ASSERT_NE(write, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(vrxtest_c_call_probe(write, write_args.data(), 13, &status), 52u);
  EXPECT_EQ(status, 0);
  // Has to follow the write: the 0x5a expected below is what that call stored in register 0x01.
  EXPECT_EQ(vrxtest_c_call_probe(read, read_args.data(), 13, &status), 52u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_data[0], 0x5a);
  EXPECT_EQ(returned, 1u);

  vrxsim_call call{};
  // Fatal, so that entries 0 and 1 exist before they are fetched; the log keeps call order, write
  // first.
  ASSERT_EQ(vrxsim_call_count(), 2u);
  ASSERT_EQ(vrxsim_get_call(0, &call), 0);
  EXPECT_EQ(call.kind, VRXSIM_WRITE);
  ASSERT_EQ(vrxsim_get_call(1, &call), 0);
  EXPECT_EQ(call.kind, VRXSIM_READ);
  EXPECT_EQ(vrxsim_deviation_count(), 0u) << vrxsim_last_deviation();
}

#endif  // VRXTEST_HAS_C_CALL_PROBE

}  // namespace
}  // namespace vrxtest
