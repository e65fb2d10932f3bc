// Every register the library writes, read back from the simulated chip: the
// read-back list and the write commands must agree register by register.
#include <array>

#include "support/sim_test.h"
#include "support/write_reg_records.h"

namespace vrxtest {
namespace {

TEST_F(SimTest, ReadRegReturnsWhatTheWritesSent) {
  WriteRegRecords records;
  ASSERT_EQ(records.send(write_reg, kHandle), 0);
  const name minus_in{1, 0};
  ASSERT_EQ(minus(kHandle, &minus_in), 0);
  const PLLTest pll{0, 1};
  const DACTest0 dac0{0x33};
  const DACTest1 dac1{0x41};
  const DACTest2 dac2{5, 3};
  const DACTest3 dac3{2, 9};
  const Functional_test functional{1, 0, 1, 0x0a};
  ASSERT_EQ(DAC_Current(kHandle, &pll, &dac0, &dac1, &dac2, &dac3, &functional),
            0);

  readVRX_5120 value{};
  rdVRX_5120 list{};
  EXPECT_EQ(read_reg(kHandle, 0x19, &value, 1, &list), 0);

  EXPECT_EQ(value.value, 0x5a);
  const std::array<std::uint8_t, 26> written = {
      0xab,                    // 0x00 common, bit 2 not sent
      0x4e,                    // 0x01 TX configuration
      0x8d,                    // 0x02 PLL configuration
      0x78, 0x56, 0x34, 0x12,  // 0x03..0x06 frequency, sent as it is
      0xef, 0xbe,              // 0x07..0x08 phase
      0xa5, 0x55, 0x96,        // 0x09..0x0b DAC A configuration
      0x43, 0xaa, 0x67,        // 0x0c..0x0e DAC B configuration
      0x02,                    // 0x0f minus
      0x40, 0x66, 0x82,        // 0x10..0x12 PLL test, DAC tests 0 and 1
      0xa6, 0x52,              // 0x13..0x14 DAC tests 2 and 3
      0x5a,                    // 0x19 functional test
      0xb5, 0x82,              // 0x1a..0x1b DAC A auxiliary
      0x79, 0x03};             // 0x1c..0x1d DAC B auxiliary
  for (std::size_t i = 0; i < written.size(); ++i)
    EXPECT_EQ(list.registers[i], written[i]) << "offset " << i;
}

}  // namespace
}  // namespace vrxtest
