/*
 * Turns each record into a register run of one data byte and leaves sending it to the caller; the
 * two DAC packers take the command as a parameter because one record layout serves two registers.
 */
#include "blocks/test_registers.h"

#include "blocks/bits.h"
#include "blocks/register_map.h"

namespace vrx::blocks {

namespace {
spi::RegisterRun one_byte(std::uint8_t command, std::uint32_t bits) {
  return {command, 1, {low_byte(bits)}};
}
}  // namespace

spi::RegisterRun pll_test_run(const PLLTest& in) {
  return one_byte(kPllTestCommand, flag_at(in.b7, 7) | flag_at(in.b6, 6));
}

spi::RegisterRun dac_test01_run(std::uint8_t command, const DACTest01& in) {
  // A b7_1 of 0x81 shifts to 0x102, of which the data byte keeps 0x02.
  return one_byte(command, static_cast<std::uint32_t>(in.b7_1) << 1U);
}

spi::RegisterRun dac_test23_run(std::uint8_t command, const DACTest23& in) {
  // A b4_1 above 15 runs into b7_5's bits: 16 shifted by 1 sets bit 5.
  return one_byte(command, static_cast<std::uint32_t>(in.b7_5) << 5U |
                               static_cast<std::uint32_t>(in.b4_1) << 1U);
}

spi::RegisterRun functional_test_run(const Functional_test& in) {
  return one_byte(kFunctionalTestCommand, flag_at(in.b6, 6) |
                                              flag_at(in.b5, 5) |
                                              flag_at(in.b4, 4) | in.b3_0);
}

spi::RegisterRun minus_run(const name& in) {
  return one_byte(kMinusCommand, flag_at(in.b1, 1) | flag_at(in.b0, 0));
}

}  // namespace vrx::blocks
