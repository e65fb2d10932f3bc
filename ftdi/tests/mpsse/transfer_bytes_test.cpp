// What one transfer sends over USB, byte for byte, and what the chip on the
// modelled pins makes of it.
#include "ftdi/tests/model_fixture.h"
#include "ftdi/tests/register_read_back.h"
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
  EXPECT_EQ(bus().log()[1].bytes, checked_reply({0x82}));
  EXPECT_EQ(args_.data[0], 0x82);
  EXPECT_EQ(args_.returned, 1u);
  EXPECT_EQ(bus().counters().sleeps, 0u);
  // The reply came at once, not after a latency period.
  EXPECT_EQ(bus().now_ms(), before);
}

// What re-synchronising puts before a transfer: a purge of replies (the
// chip's commands stay queued), then the two probes and their echoes.
std::vector<UsbOperation::Kind> kinds() {
  std::vector<UsbOperation::Kind> out;
  for (const UsbOperation& op : bus().log()) out.push_back(op.kind);
  return out;
}
const std::vector<UsbOperation::Kind> kResync = {
    UsbOperation::kFlush, UsbOperation::kWrite, UsbOperation::kRead,
    UsbOperation::kWrite, UsbOperation::kRead};
const std::vector<Bytes> kResyncWrites = {{0xaa, 0x87}, {0xab, 0x87}};

std::vector<UsbOperation::Kind> then(std::vector<UsbOperation::Kind> first,
                                     std::vector<UsbOperation::Kind> rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// A reply left over from a failed read is not taken for the next read's:
// the next transfer re-synchronises first, and only that one.
TEST_F(ModelAdapterTest, ReadAfterAFailedReplyGetsItsOwnByte) {
  auto& registers = bus().adapter(0).target.registers();
  registers[0x1a] = 0x11;
  registers[0x1b] = 0x22;
  bus().fail_operation(2, 4);  // the first read's reply
  ASSERT_EQ(args_.read(handle_, 0x9a), 4u);
  bus().log().clear();
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u);
  EXPECT_EQ(args_.data[0], 0x22);
  EXPECT_EQ(kinds(),
            then(kResync, {UsbOperation::kWrite, UsbOperation::kRead}));
  bus().log().clear();
  ASSERT_EQ(args_.read(handle_, 0x9a), 0u);
  EXPECT_EQ(args_.data[0], 0x11);
  EXPECT_EQ(bus().log().size(), 2u);
}

// A write that failed may have left the engine inside a command: the next
// write re-synchronises before its own bytes, which stay today's.
TEST_F(ModelAdapterTest, WriteAfterAFailedWriteResynchronisesFirst) {
  bus().fail_operation(1, 4);
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 4u);
  bus().log().clear();
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  EXPECT_EQ(kinds(), then(kResync, {UsbOperation::kWrite}));
  std::vector<Bytes> expected = kResyncWrites;
  expected.push_back({0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x01,
                      0x13, 0x07, 0xb3, 0x80, 0x0a, 0xfb});
  EXPECT_EQ(writes(), expected);
  EXPECT_EQ(bus().adapter(0).target.registers()[0x01], 0xb3);
}

// Bytes no command asked for (here a bad-command echo) are never taken for
// read data.
TEST_F(ModelAdapterTest, StrayEchoIsNotTakenForReadData) {
  bus().adapter(0).target.registers()[0x1b] = 0x82;
  auto& sent = bus().adapter(0).engine->sent_replies();
  sent.insert(sent.end(), {0xfa, 0x82});
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u);
  EXPECT_EQ(args_.data[0], 0x82);
  EXPECT_EQ(args_.returned, 1u);
  EXPECT_EQ(kinds(),
            then(kResync, {UsbOperation::kWrite, UsbOperation::kRead}));
}

// Stray bytes still in the chip come with the reply: they are seen left
// over, the bytes taken are dropped, and the read is made again once in
// step.
TEST_F(ModelAdapterTest, StrayBytesBeforeTheReplyMakeTheReadAgain) {
  bus().adapter(0).target.registers()[0x1b] = 0x82;
  auto& held = bus().adapter(0).engine->held_replies();
  held.insert(held.end(), {0xfa, 0x55});
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u);
  EXPECT_EQ(args_.data[0], 0x82);
  std::vector<UsbOperation::Kind> expected = {UsbOperation::kWrite,
                                              UsbOperation::kRead};
  expected = then(expected, kResync);
  expected = then(expected, {UsbOperation::kWrite, UsbOperation::kRead});
  EXPECT_EQ(kinds(), expected);
  bus().log().clear();
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u);
  EXPECT_EQ(bus().log().size(), 2u);  // in step again
}

// The engine never answers: status 20 with what did not come, after 5 s.
TEST_F(ModelAdapterTest, ReplyThatNeverComesSaysSo) {
  bus().adapter(0).mpsse = false;  // the bytes go out as UART data
  ASSERT_EQ(args_.read(handle_, 0x9b), 20u);
  EXPECT_GE(bus().now_ms(), 5000u);
  char language[] = "EN";
  char message[128] = {};
  ASSERT_EQ(ftcspi_get_error_code_string(language, 20, message, sizeof message),
            0u);
  EXPECT_STREQ(message,
               "failed to complete command: no reply within 5 s (0 of 1 "
               "bytes came)");
  bus().adapter(0).mpsse = true;
}

TEST_F(ModelAdapterTest, EveryRegisterReadsBackWhatWasWritten) {
  ASSERT_NO_FATAL_FAILURE(
      ExpectEveryRegisterReadsBackWhatWasWritten(args_, handle_));
}

}  // namespace
}  // namespace vrx::ftdi::test
