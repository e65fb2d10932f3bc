// What reaches FTCSPI: every fixed argument, the buffers, and how the
// status of each call becomes the export's result.
#include "sim/chip/call_words.h"
#include "spi/ftcspi.h"
#include "support/sim_test.h"

namespace vrxtest {
namespace {

// Holds for reads and writes alike. Arguments that depend on the transfer, such as the control
// byte and the data length, are left to the calling test.
void expect_fixed_arguments(const vrxsim_call& call) {
  constexpr std::uint32_t kStart[] = FTCSPI_START_CONDITION;
  EXPECT_EQ(call.handle, kHandle);
  const auto start = vrxsim::start_condition_of(call);
  for (std::size_t i = 0; i < start.size(); ++i)
    EXPECT_EQ(start[i], kStart[i]) << i;
  EXPECT_EQ(call.arg3, FTCSPI_MSB_FIRST);
  EXPECT_EQ(call.arg4, FTCSPI_FALLING_EDGE);
  EXPECT_EQ(call.control_bits, FTCSPI_CONTROL_BITS);
  EXPECT_EQ(call.control_bytes, FTCSPI_CONTROL_BYTES);
  // The eighth argument differs by direction: a write passes the flag for data there, a read
  // passes a bit order.
  EXPECT_EQ(call.arg8,
            call.kind == VRXSIM_WRITE ? FTCSPI_WITH_DATA : FTCSPI_MSB_FIRST);
  for (std::uint32_t word : vrxsim::high_pins_of(call)) EXPECT_EQ(word, 0u);
}

TEST_F(SimTest, WriteCallCarriesCommandAndDataBits) {
  // Each field has its own bit pattern, so swapped fields show. 0x5a5 splits into 0x16 and 0x25,
  // the low six bits of the first and third data bytes, and 0x15 fills those of the second. 0x9
  // goes to the top two bits of the first two bytes, and the flags 1 and 0 to the top of the
  // third: 0x96, 0x55, 0xa5.
  STDAC_A_CFG cfg{1, 0, 0x9, 0x15, 0x5a5};
  OUTDAC_A_CFG out{};
  ASSERT_EQ(DAC_A_CFG(kHandle, &cfg, &out), 0);

  const auto calls = sim_calls();
  ASSERT_EQ(calls.size(), 1u);
  const vrxsim_call& call = calls[0];
  EXPECT_EQ(call.kind, VRXSIM_WRITE);
  expect_fixed_arguments(call);
  EXPECT_EQ(call.arg9, 24u);
  EXPECT_EQ(call.data_bytes, 3u);
  EXPECT_EQ(wire_bytes(call), (WireBytes{0x4b, 0x96, 0x55, 0xa5}));
  for (std::uint32_t word : vrxsim::wait_complete_of(call)) EXPECT_EQ(word, 0u);
}

TEST_F(SimTest, ReadCallAsksForEightBits) {
  std::uint8_t registers[VRXSIM_REGISTERS] = {};
  registers[0x02] = 0x5c;
  vrxsim_set_registers(kHandle, registers);
  readVRX_5120 value{};
  // With 0 and a null record, read_reg makes just the single read, so one call is expected. Its
  // control byte is the register number with bit 7 set: 0x80 | 0x02 = 0x82.
  ASSERT_EQ(read_reg(kHandle, 0x02, &value, 0, nullptr), 0);

  const auto calls = sim_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, VRXSIM_READ);
  expect_fixed_arguments(calls[0]);
  EXPECT_EQ(calls[0].control_byte, 0x82);
  // The ninth argument is a clock edge in a read, whereas in a write the same position holds the
  // number of data bits.
  EXPECT_EQ(calls[0].arg9, FTCSPI_FALLING_EDGE);
  EXPECT_EQ(calls[0].data_bits_to_read, FTCSPI_READ_BITS);
  EXPECT_EQ(calls[0].returned_on_entry, 0u);
  EXPECT_EQ(value.value, 0x5c);
}

// One set of buffers serves every transfer of a call.
TEST_F(SimTest, TransfersOfOneCallShareTheirBuffers) {
  const PLLTest pll{};
  const DACTest0 d0{};
  const DACTest1 d1{};
  const DACTest2 d2{};
  const DACTest3 d3{};
  const Functional_test functional{};
  ASSERT_EQ(DAC_Current(kHandle, &pll, &d0, &d1, &d2, &d3, &functional), 0);
  const auto calls = sim_calls();
  ASSERT_EQ(calls.size(), 6u);
  for (const vrxsim_call& call : calls) {
    EXPECT_EQ(call.control_buffer, calls[0].control_buffer);
    EXPECT_EQ(call.data_buffer, calls[0].data_buffer);
  }
}

TEST_F(SimTest, FailedTransferIsReportedAndOutputStillFilled) {
  vrxsim_fail_call(1, 4);
  // 9 and 7 are limited to 4 and 3, so the byte is 0x80 | 0x20 | 4 << 2 | 3 = 0xb3. The output and
  // the limited input must be there although the transfer fails.
  STTXCFG in{1, 0, 1, 9, 7};
  OUTTXCFG out{};
  EXPECT_EQ(TXCFG(kHandle, &in, &out), 4);
  EXPECT_EQ(out.command, 0x01);
  EXPECT_EQ(out.bits7_0, 0xb3);
  EXPECT_EQ(in.b4_2, 4);
  EXPECT_EQ(in.b1_0, 3);
  EXPECT_EQ(sim_calls().at(0).status, 4u);
}

// A status above 0x7fffffff comes back as its int32_t bit pattern.
TEST_F(SimTest, StatusKeepsAllThirtyTwoBits) {
  vrxsim_fail_call(1, 0x80000001u);
  const STCOMMon in{};
  OUTCOMMon out{};
  EXPECT_EQ(static_cast<std::uint32_t>(COMMon(kHandle, &in, &out)),
            0x80000001u);
}

// Failures at transfers 2 and 4 tell the first status, 7, from the last, 9, and from a combination
// of both.
TEST_F(SimTest, FirstFailureWinsAndLaterTransfersStillRun) {
  vrxsim_fail_call(2, 7);
  vrxsim_fail_call(4, 9);
  const PLLTest pll{};
  const DACTest0 d0{};
  const DACTest1 d1{};
  const DACTest2 d2{};
  const DACTest3 d3{};
  const Functional_test functional{};
  EXPECT_EQ(DAC_Current(kHandle, &pll, &d0, &d1, &d2, &d3, &functional), 7);
  EXPECT_EQ(sim_calls().size(), 6u);
}

}  // namespace
}  // namespace vrxtest
