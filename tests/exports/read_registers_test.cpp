// read_reg: the addressed register, the list of 26 only when read_all is
// exactly 1, a wait after every read, and a failed read that shows as 0
// rather than as the byte of the register read before it.
#include <array>
#include <cstring>
#include <vector>

#include "support/guarded_record.h"
#include "support/record_bytes.h"
#include "support/sim_test.h"
#include "support/waits.h"

namespace vrxtest {
namespace {

// Registers 0x00..0x1f hold 0xe0 down to 0xc1: non-zero and all different.
std::array<std::uint8_t, VRXSIM_REGISTERS> distinct_registers() {
  std::array<std::uint8_t, VRXSIM_REGISTERS> registers{};
  for (std::size_t i = 0; i < registers.size(); ++i)
    registers[i] = static_cast<std::uint8_t>(0xe0 - i);
  return registers;
}

rdVRX_5120 pattern_list() {
  rdVRX_5120 list;
  std::memset(&list, 0x5a, sizeof list);
  return list;
}

// The register behind each offset of rdVRX_5120.
constexpr std::array<std::uint8_t, 26> kListRegisters = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11,
    0x12, 0x13, 0x14, 0x19, 0x1a, 0x1b, 0x1c, 0x1d};

class ReadRegTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    vrxsim_set_registers(kHandle, registers_.data());
  }
  const std::array<std::uint8_t, VRXSIM_REGISTERS> registers_ =
      distinct_registers();
};

struct SingleReadCase {
  const char* what;
  std::uint8_t address;
  std::int32_t read_all;
  bool null_list;
  std::uint8_t command;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const SingleReadCase& c, std::ostream* os) { *os << c.what; }

class SingleReadTest : public ReadRegTest,
                       public testing::WithParamInterface<SingleReadCase> {};

TEST_P(SingleReadTest, ReadsOneRegisterAndLeavesTheListAlone) {
  const SingleReadCase& c = GetParam();
  GuardedRecord<readVRX_5120> value;
  GuardedRecord<rdVRX_5120> list(pattern_list());
  list.read_only();

  EXPECT_EQ(read_reg(kHandle, c.address, value.get(), c.read_all,
                     c.null_list ? nullptr : list.get()),
            0);
  const std::uint64_t returned_ns = vrxsim_now_ns();

  const auto calls = sim_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, VRXSIM_READ);
  EXPECT_EQ(calls[0].control_byte, c.command);
  EXPECT_EQ(value->value, registers_[c.command & 0x1f]);
  EXPECT_TRUE(value.canary_intact());
  EXPECT_EQ(bytes_of(list.value()), bytes_of(pattern_list()));
  expect_waits_after_calls(calls, {1}, returned_ns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleReadTest,
    testing::Values(
        SingleReadCase{"read_all_0", 0x02, 0, false, 0x82},
        SingleReadCase{"read_all_2", 0x02, 2, false, 0x82},
        SingleReadCase{"read_all_minus_1", 0x02, -1, false, 0x82},
        SingleReadCase{"read_all_0_null_list", 0x02, 0, true, 0x82},
        SingleReadCase{"read_all_2_null_list", 0x02, 2, true, 0x82},
        SingleReadCase{"read_all_minus_1_null_list", 0x02, -1, true, 0x82},
        // The address is not masked: bits 6..5 reach the length field.
        SingleReadCase{"address_0x25", 0x25, 0, false, 0xa5},
        SingleReadCase{"address_0x85", 0x85, 0, false, 0x85},
        SingleReadCase{"address_0x17_not_in_list", 0x17, 0, false, 0x97}),
    CaseName{});

std::vector<std::uint8_t> read_all_commands(std::uint8_t first) {
  std::vector<std::uint8_t> commands{first};
  for (std::uint8_t reg : kListRegisters)
    commands.push_back(static_cast<std::uint8_t>(0x80 | reg));
  return commands;
}

std::vector<std::uint8_t> control_bytes(const std::vector<vrxsim_call>& calls) {
  std::vector<std::uint8_t> bytes;
  for (const vrxsim_call& call : calls) {
    EXPECT_EQ(call.kind, VRXSIM_READ);
    bytes.push_back(call.control_byte);
  }
  return bytes;
}

TEST_F(ReadRegTest, ReadAllOneReadsTheListInOrderWithAWaitAfterEach) {
  GuardedRecord<readVRX_5120> value;
  GuardedRecord<rdVRX_5120> list(pattern_list());

  EXPECT_EQ(read_reg(kHandle, 0x02, value.get(), 1, list.get()), 0);
  const std::uint64_t returned_ns = vrxsim_now_ns();

  const auto calls = sim_calls();
  EXPECT_EQ(control_bytes(calls), read_all_commands(0x82));
  EXPECT_EQ(value->value, registers_[0x02]);
  for (std::size_t i = 0; i < kListRegisters.size(); ++i)
    EXPECT_EQ(list->registers[i], registers_[kListRegisters[i]])
        << "offset " << i;
  EXPECT_TRUE(value.canary_intact());
  EXPECT_TRUE(list.canary_intact());
  expect_waits_after_calls(calls, std::vector<std::int64_t>(27, 1),
                           returned_ns);
}

// The addressed read and the read of register 0x08 fail: both show 0 (the
// buffer still held register 0x07's byte), every other read still runs and
// the first failure is the result.
TEST_F(ReadRegTest, FailedReadsStoreZeroAndStopNothing) {
  GuardedRecord<readVRX_5120> value(readVRX_5120{0x77});
  GuardedRecord<rdVRX_5120> list(pattern_list());
  vrxsim_fail_call(1, 2);
  vrxsim_fail_call(10, 6);  // list offset 8, register 0x08

  EXPECT_EQ(read_reg(kHandle, 0x02, value.get(), 1, list.get()), 2);
  const std::uint64_t returned_ns = vrxsim_now_ns();

  const auto calls = sim_calls();
  EXPECT_EQ(control_bytes(calls), read_all_commands(0x82));
  EXPECT_EQ(value->value, 0);
  for (std::size_t i = 0; i < kListRegisters.size(); ++i)
    EXPECT_EQ(list->registers[i], i == 8 ? 0 : registers_[kListRegisters[i]])
        << "offset " << i;
  expect_waits_after_calls(calls, std::vector<std::int64_t>(27, 1),
                           returned_ns);
}

}  // namespace
}  // namespace vrxtest
