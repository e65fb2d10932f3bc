// What one transfer sends over USB, byte for byte, and what the chip on the
// modelled pins makes of it.
#include "ftdi/tests/model_fixture.h"
#include "ftdi/tests/wire_tables.h"

namespace vrx::ftdi::test {
namespace {

class OneWrite : public ModelAdapterTest,
                 public testing::WithParamInterface<WriteCase> {};

INSTANTIATE_TEST_SUITE_P(DataBytes, OneWrite,
                         testing::ValuesIn(one_write_cases()),
                         [](const testing::TestParamInfo<WriteCase>& param) {
                           return std::string(param.param.what);
                         });

TEST_P(OneWrite, IsOneUsbWriteAndNoReply) {
  const WriteCase& c = GetParam();
  ASSERT_EQ(args_.write(handle_, c.command, c.data), 0u);
  ASSERT_EQ(bus().log().size(), 1u);
  EXPECT_EQ(bus().log()[0].kind, UsbOperation::kWrite);
  EXPECT_EQ(bus().log()[0].bytes, c.usb);
  EXPECT_EQ(bus().counters().sleeps, 0u);

  // The chip took the frame: data at the named address and below it.
  const auto& frames = bus().adapter(0).target.frames();
  ASSERT_FALSE(frames.empty());
  Bytes frame{c.command};
  frame.insert(frame.end(), c.data.begin(), c.data.end());
  EXPECT_EQ(frames.back(), frame);
  const auto& registers = bus().adapter(0).target.registers();
  for (std::size_t i = 0; i < c.data.size(); ++i)
    EXPECT_EQ(registers[(c.command - i) & 0x1f], c.data[i]) << i;
}

TEST_F(ModelAdapterTest, OneReadIsOneUsbWriteAndOneReply) {
  bus().adapter(0).target.registers()[0x1b] = 0x82;
  const std::uint64_t before = bus().now_ms();
  ASSERT_EQ(args_.read(handle_, kReadCommand), 0u);
  ASSERT_EQ(bus().log().size(), 2u);
  EXPECT_EQ(bus().log()[0].kind, UsbOperation::kWrite);
  EXPECT_EQ(bus().log()[0].bytes, one_read_usb());
  EXPECT_EQ(bus().log()[1].kind, UsbOperation::kRead);
  EXPECT_EQ(bus().log()[1].bytes, Bytes{0x82});
  EXPECT_EQ(args_.data[0], 0x82);
  EXPECT_EQ(args_.returned, 1u);
  EXPECT_EQ(bus().counters().sleeps, 0u);
  // The reply came at once, not after a latency period.
  EXPECT_EQ(bus().now_ms(), before);
}

// A reply left over from a failed read is not taken for the next read's:
// it is flushed first, and only then.
TEST_F(ModelAdapterTest, ReadAfterAFailedReplyGetsItsOwnByte) {
  auto& registers = bus().adapter(0).target.registers();
  registers[0x1a] = 0x11;
  registers[0x1b] = 0x22;
  bus().fail_operation(2, 4);  // the first read's reply
  ASSERT_EQ(args_.read(handle_, 0x9a), 4u);
  bus().log().clear();
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u);
  EXPECT_EQ(args_.data[0], 0x22);
  ASSERT_EQ(bus().log().size(), 3u);
  EXPECT_EQ(bus().log()[0].kind, UsbOperation::kFlush);
  bus().log().clear();
  ASSERT_EQ(args_.read(handle_, 0x9a), 0u);
  EXPECT_EQ(args_.data[0], 0x11);
  EXPECT_EQ(bus().log().size(), 2u);
}

TEST_F(ModelAdapterTest, EveryRegisterReadsBackWhatWasWritten) {
  for (std::uint8_t address = 0; address < 32; ++address)
    ASSERT_EQ(args_.write(handle_, address,
                          {static_cast<std::uint8_t>(address * 7 + 1)}),
              0u);
  for (std::uint8_t address = 0; address < 32; ++address) {
    ASSERT_EQ(args_.read(handle_, static_cast<std::uint8_t>(0x80 | address)),
              0u);
    EXPECT_EQ(args_.data[0], address * 7 + 1) << int{address};
  }
}

}  // namespace
}  // namespace vrx::ftdi::test
