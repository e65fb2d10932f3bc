// The set-up and the transfers on each chip and channel with MPSSE, byte
// for byte; the FT4232H, which has no high byte, gets none and refuses
// the transfers that would need one.
#include <libftdi1/ftdi.h>

#include "ftdi/tests/stand_in/fake_fixture.h"
#include "ftdi/tests/wire_tables.h"

namespace vrx::ftdi::test {
namespace {

using fake::Chip;

struct ChipCase {
  const char* what;
  Chip chip;
  std::uint16_t product;
  const char* name;  // as listed
  int channel;
  std::vector<Bytes> set_up;  // the USB writes of the initialisation
  Bytes write;  // of the write of 0xb3 to register 1 (the first case)
};

void PrintTo(const ChipCase& c, std::ostream* os) { *os << c.what; }

const Bytes& one_write() { return one_write_cases()[0].usb; }

class OnChip : public FakeBusTest,
               public testing::WithParamInterface<ChipCase> {
 protected:
  std::uint32_t OpenCase() {
    const ChipCase& c = GetParam();
    fake::DeviceInfo info;
    info.chip = c.chip;
    info.product = c.product;
    info.name = "Adapter";
    fake::add(info);
    for (const Listed& entry : list())
      if (entry.name == c.name) return open(entry);
    ADD_FAILURE() << c.name << " not listed";
    return 0;
  }
};

INSTANTIATE_TEST_SUITE_P(
    Chips, OnChip,
    testing::Values(ChipCase{"FT2232D", Chip::kFt2232d, 0x6010, "Adapter A", 0,
                             writes_of(full_speed_set_up()), one_write()},
                    ChipCase{"FT2232H_A", Chip::kFt2232h, 0x6010, "Adapter A",
                             0, writes_of(high_speed_set_up()), one_write()},
                    ChipCase{"FT2232H_B", Chip::kFt2232h, 0x6010, "Adapter B",
                             1, writes_of(high_speed_set_up()), one_write()},
                    ChipCase{"FT232H", Chip::kFt232h, 0x6014, "Adapter A", 0,
                             writes_of(high_speed_set_up()), one_write()},
                    ChipCase{"FT4232H_A", Chip::kFt4232h, 0x6011, "Adapter A",
                             0, writes_of(no_high_byte_set_up()),
                             without_high_byte(one_write())},
                    ChipCase{"FT4232H_B", Chip::kFt4232h, 0x6011, "Adapter B",
                             1, writes_of(no_high_byte_set_up()),
                             without_high_byte(one_write())}),
    [](const testing::TestParamInfo<ChipCase>& p) {
      return std::string(p.param.what);
    });

// Each sync probe is answered by its 0x87: one IN transfer each, no
// latency period waited.
TEST_P(OnChip, SetUpWriteAndReadByteForByte) {
  const ChipCase& c = GetParam();
  const std::uint32_t handle = OpenCase();
  ASSERT_NE(handle, 0u);
  fake::stats().read_sizes.clear();
  fake::stats().latency_waits = 0;
  ASSERT_EQ(ftcspi_init_device(handle, kDivisor), 0u);
  EXPECT_EQ(writes_to(0, c.channel), c.set_up);
  EXPECT_EQ(writes_to(0, 1 - c.channel), std::vector<Bytes>{});
  EXPECT_EQ(fake::stats().read_sizes.size(), 2u);
  EXPECT_EQ(fake::stats().latency_waits, 0u);

  fake::stats().writes.clear();
  LibraryArguments t;
  ASSERT_EQ(t.write(handle, 0x01, {0xb3}), 0u);
  fake::target(0, c.channel).registers()[0x1b] = 0x5c;
  ASSERT_EQ(t.read(handle, 0x9b), 0u);
  EXPECT_EQ(writes_to(0, c.channel),
            (std::vector<Bytes>{c.write, one_read_usb()}));
  EXPECT_EQ(t.data[0], 0x5c);
  EXPECT_EQ(fake::target(0, c.channel).registers()[0x01], 0xb3);
  EXPECT_EQ(fake::target(0, c.channel).faults(), 0u);
  EXPECT_EQ(fake::engine(0, c.channel).unmodelled_commands(), 0u);
}

// A flagged high pin needs 0x82 (write) or 0x83 (read), a wait on GPIOH
// 0x83: refused on the FT4232H with the status for invalid high pins, with
// nothing sent; accepted where the chip has a high byte.
TEST_P(OnChip, HighPinsOnlyWhereTheChipHasAHighByte) {
  const ChipCase& c = GetParam();
  const std::uint32_t handle = OpenCase();
  ASSERT_NE(handle, 0u);
  ASSERT_EQ(ftcspi_init_device(handle, kDivisor), 0u);
  fake::stats().writes.clear();
  const bool refused = c.chip == Chip::kFt4232h;
  const std::uint32_t expected = refused ? 55u : 0u;
  LibraryArguments drive;
  drive.high_pins[0] = 1;  // GPIOH1 driven high
  drive.high_pins[1] = 1;
  EXPECT_EQ(drive.write(handle, 0x01, {0xb3}), expected);
  LibraryArguments poll;
  poll.high_pins[2] = 1;  // GPIOH2's level read back
  EXPECT_EQ(poll.read(handle, 0x9b), expected);
  if (refused) {
    LibraryArguments wait;
    const std::uint32_t on_gpioh1[4] = {1, 1, 1, 100};
    std::copy(on_gpioh1, on_gpioh1 + 4, wait.wait);
    EXPECT_EQ(wait.write(handle, 0x01, {0xb3}), 55u);
    EXPECT_TRUE(fake::stats().writes.empty());
  } else {
    EXPECT_EQ(writes_to(0, c.channel).size(), 2u + 1u);  // with the poll
  }
}

}  // namespace
}  // namespace vrx::ftdi::test
