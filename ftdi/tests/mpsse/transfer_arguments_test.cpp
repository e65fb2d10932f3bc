// Arguments the VRX5120 library never passes: refused with FTCSPI's status
// before anything goes out, or sent as FTCSPI sends them (every bit).
#include <functional>

#include "ftdi/mpsse/mpsse_transfer.h"
#include "ftdi/tests/model_fixture.h"

namespace vrx::ftdi::test {
namespace {

// All thirteen arguments of one write or read, as the library passes them.
struct Arguments {
  std::uint32_t handle = 0;
  std::uint32_t start_words[4] = {0, 1, 1, 0};
  // The pointers aim at this object's own arrays, so a copy would still point into the original.
  // The tests build each set in place and hand it on by reference.
  std::uint32_t* start = start_words;
  std::uint32_t msb_first = 1;
  std::uint32_t positive_edge = 0;
  std::uint32_t control_bits = 8;
  // Large enough that the refused counts of 255 and 256 bytes still describe memory that exists.
  std::uint8_t control_bytes_buffer[256] = {0x81};
  std::uint8_t* control = control_bytes_buffer;
  std::uint32_t control_bytes = 1;
  std::uint32_t data_msb_or_write = 1;   // write: "write data"; read: MSB
  std::uint32_t data_positive_edge = 0;  // read only
  std::uint32_t data_bits = 8;
  std::uint8_t data_buffer[16] = {0x5a};
  std::uint8_t* data = data_buffer;
  std::uint32_t data_bytes = 1;
  std::uint32_t wait_words[4] = {};
  std::uint32_t* wait = wait_words;
  std::uint32_t high_pin_words[8] = {};
  std::uint32_t* high_pins = high_pin_words;
  std::uint32_t returned = 0;

  // Leaves out data_positive_edge and returned, which a write has no parameter for.
  std::uint32_t write() {
    return ftcspi_write(handle, start, msb_first, positive_edge, control_bits,
                        control, control_bytes, data_msb_or_write, data_bits,
                        data, data_bytes, wait, high_pins);
  }
  // Passes neither data_bytes nor wait, so cases that spoil only those carry 0 as their read
  // status. The callee gets no size for the data buffer.
  std::uint32_t read() {
    return ftcspi_read(handle, start, msb_first, positive_edge, control_bits,
                       control, control_bytes, data_msb_or_write,
                       data_positive_edge, data_bits, data, &returned,
                       high_pins);
  }
};

// One change to otherwise acceptable arguments, and the status each direction must answer with.
struct Refusal {
  const char* what;
  std::function<void(Arguments&)> change;
  std::uint32_t write_status;  // 0: not a case for writes
  std::uint32_t read_status;   // 0: not a case for reads
};

class Refused : public ModelAdapterTest,
                public testing::WithParamInterface<Refusal> {};

// Where a case breaks two rules, its status shows which check comes first. 524281 data bits are
// 65535 * 8 + 1 while data_bytes is still 1, yet a write must answer 47, the bit range, and not
// 49, too few bytes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Refused,
    testing::Values(
        Refusal{"handle_not_open", [](Arguments& a) { a.handle += 1; }, 1, 1},
        Refusal{"no_start_condition", [](Arguments& a) { a.start = nullptr; },
                38, 38},
        Refusal{"no_control_buffer", [](Arguments& a) { a.control = nullptr; },
                39, 39},
        Refusal{"chip_select_pin_5", [](Arguments& a) { a.start_words[3] = 5; },
                52, 52},
        Refusal{"clock_idle_high_with_falling_edge",
                [](Arguments& a) { a.start_words[0] = 1; }, 51, 51},
        Refusal{"true_as_minus_one_against_rising_edge",
                [](Arguments& a) {
                  // Idle level and edge must match as numbers, not as truth values: 1 with 1 is
                  // accepted in the Encoded cases below, but 0xffffffff with 1 is refused with 51.
                  a.start_words[0] = 0xffffffff;
                  a.positive_edge = 1;
                },
                51, 51},
        Refusal{"control_bits_2041",
                [](Arguments& a) {
                  // 2041 is 255 * 8 + 1, so it would need 256 bytes. With 255 given the count is
                  // too small as well, and 44 rather than 46 shows that the bit range is checked
                  // first.
                  a.control_bits = 2041;
                  a.control_bytes = 255;
                },
                44, 44},
        Refusal{"control_bytes_0", [](Arguments& a) { a.control_bytes = 0; },
                45, 45},
        Refusal{"control_bytes_256",
                [](Arguments& a) { a.control_bytes = 256; }, 45, 45},
        Refusal{"control_bytes_too_few",
                [](Arguments& a) { a.control_bits = 9; }, 46, 46},
        Refusal{"no_data_buffer", [](Arguments& a) { a.data = nullptr; }, 40,
                42},
        Refusal{"data_bits_1", [](Arguments& a) { a.data_bits = 1; }, 47, 50},
        Refusal{"data_bits_524281", [](Arguments& a) { a.data_bits = 524281; },
                47, 50},
        Refusal{"data_bytes_0", [](Arguments& a) { a.data_bytes = 0; }, 48, 0},
        Refusal{"data_bytes_too_few", [](Arguments& a) { a.data_bits = 9; }, 49,
                0},
        Refusal{"no_high_pins", [](Arguments& a) { a.high_pins = nullptr; }, 37,
                37},
        Refusal{"no_wait_record", [](Arguments& a) { a.wait = nullptr; }, 41,
                0},
        Refusal{"wait_on_pin_5",
                [](Arguments& a) {
                  // Word 0 switches the wait on; without it the pin in word 1 would not matter to
                  // this case. Pin 5 is out of range (53), while pin 1 below exists but is an
                  // output (55).
                  a.wait_words[0] = 1;
                  a.wait_words[1] = 5;
                },
                53, 0},
        Refusal{"wait_on_an_output",
                [](Arguments& a) {
                  a.wait_words[0] = 1;
                  a.wait_words[1] = 1;
                },
                55, 0}),
    [](const testing::TestParamInfo<Refusal>& param) {
      // gtest takes only letters, digits and underscores here, and the names must be unique within
      // the suite.
      return std::string(param.param.what);
    });

TEST_P(Refused, BeforeAnythingGoesOut) {
  const Refusal& c = GetParam();
  if (c.write_status != 0) {
    Arguments a;
    // The handle has to be set before the change, because "handle_not_open" adds 1 to it.
    a.handle = handle_;
    c.change(a);
    EXPECT_EQ(a.write(), c.write_status);
  }
  if (c.read_status != 0) {
    Arguments a;
    a.handle = handle_;
    c.change(a);
    // A value the call must overwrite: a refused read reports 0 bytes. With status 1 the count is
    // left unchecked.
    a.returned = 7;
    EXPECT_EQ(a.read(), c.read_status);
    if (c.read_status != 1) {
      EXPECT_EQ(a.returned, 0u);
    }
  }
  EXPECT_TRUE(bus().log().empty());
}

// The MPSSE layer alone: one write's or read's bytes for other arguments.
struct Encoding {
  const char* what;
  std::function<void(Arguments&)> change;
  bool read;
  Bytes bytes;
};

// Checks the arguments, then encodes them, with no handle or bus involved. The checks use EXPECT
// because gtest's ASSERT macros need a function returning void; after a failed check the bytes are
// still built and compared.
Bytes encode(Arguments& a, bool read) {
  Bytes out;
  // The four high pins are outputs at high level, hence the 0x82 0x0f 0x0f (level, direction) that
  // opens the writes expected below.
  PinState pins{0x00, 0x0f, 0x0f};
  if (read) {
    // Filled by position: two swapped words of the same type would still compile and only show up
    // as wrong bytes.
    const ReadCall call{
        a.start,     a.msb_first,     a.positive_edge,     a.control_bits,
        a.control,   a.control_bytes, a.data_msb_or_write, a.data_positive_edge,
        a.data_bits, a.data,          &a.returned,         a.high_pins};
    EXPECT_EQ(check_read(call, pins), 0u);
    append_read(call, pins, out);
  } else {
    const WriteCall call{a.start,
                         a.msb_first,
                         a.positive_edge,
                         a.control_bits,
                         a.control,
                         a.control_bytes,
                         a.data_msb_or_write,
                         a.data_bits,
                         a.data,
                         a.data_bytes,
                         a.wait,
                         a.high_pins};
    EXPECT_EQ(check_write(call, pins), 0u);
    append_write(call, pins, out);
  }
  return out;
}

class Encoded : public testing::TestWithParam<Encoding> {};

// Lengths go out as count minus one. The last 1 to 8 bits use a bit command and whole bytes before
// them a byte command: 16 read bits become 0x25 0x00 0x00 for one byte, then 0x27 0x07 for eight
// bits. Reads end in 0x87, which makes the chip send its reply at once.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Encoded,
    testing::Values(
        // FTCSPI drops the last bit of 8k+1 bits; every bit goes out here.
        Encoding{"nine_data_bits",
                 [](Arguments& a) {
                   // Nine bits split into one whole byte (0x11 0x00 0x00 0x5a) and one bit (0x13
                   // 0x00 0x80), taken from the top of the second byte. data_bytes must be 2, or
                   // the check refuses the call with 49.
                   a.data_bits = 9;
                   a.data_bytes = 2;
                   a.data_buffer[1] = 0x80;
                 },
                 false,
                 {0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x81, 0x11,
                  0x00, 0x00, 0x5a, 0x13, 0x00, 0x80, 0x80, 0x0a, 0xfb}},
        Encoding{"one_control_bit",
                 [](Arguments& a) { a.control_bits = 1; },
                 false,
                 {0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x00, 0x81, 0x13,
                  0x07, 0x5a, 0x80, 0x0a, 0xfb}},
        Encoding{"no_data",
                 [](Arguments& a) { a.data_msb_or_write = 0; },
                 false,
                 {0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x81, 0x80,
                  0x0a, 0xfb}},
        Encoding{"lsb_first_rising_edge_clock_idle_high",
                 [](Arguments& a) {
                   // Against the usual 0x13, 0x1a sets the LSB-first bit 0x08 and clears the
                   // falling-edge bit 0x01. Idle high shows as bit 0 in 0x03 and 0x0b.
                   a.msb_first = 0;
                   a.positive_edge = 1;
                   a.start_words[0] = 1;
                 },
                 false,
                 {0x82, 0x0f, 0x0f, 0x80, 0x03, 0xfb, 0x1a, 0x07, 0x81, 0x1a,
                  0x07, 0x5a, 0x80, 0x0b, 0xfb}},
        Encoding{"chip_select_on_gpiol2_active_high",
                 [](Arguments& a) {
                   // Pin 2 is bit 0x20 of the low byte: high during the frame (0x22), low after it
                   // (0x02). The default pin 0 is bit 0x08 and works the other way round, 0x02
                   // then 0x0a.
                   a.start_words[2] = 0;
                   a.start_words[3] = 2;
                 },
                 false,
                 {0x82, 0x0f, 0x0f, 0x80, 0x22, 0xfb, 0x13, 0x07, 0x81, 0x13,
                  0x07, 0x5a, 0x80, 0x02, 0xfb}},
        Encoding{"high_pin_1_driven_low",
                 [](Arguments& a) { a.high_pin_words[0] = 1; },
                 false,
                 {0x82, 0x0e, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x81, 0x13,
                  0x07, 0x5a, 0x80, 0x0a, 0xfb}},
        Encoding{"read_of_16_bits",
                 [](Arguments& a) { a.data_bits = 16; },
                 true,
                 {0x80, 0x02, 0xfb, 0x13, 0x07, 0x81, 0x25, 0x00, 0x00, 0x27,
                  0x07, 0x80, 0x0a, 0xfb, 0x87}},
        Encoding{"read_rising_edge_lsb_first",
                 [](Arguments& a) {
                   // Order and edge of the data are separate from those of the control byte, which
                   // still goes out with 0x13 while the data comes in with 0x2a.
                   a.data_msb_or_write = 0;
                   a.data_positive_edge = 1;
                 },
                 true,
                 {0x80, 0x02, 0xfb, 0x13, 0x07, 0x81, 0x2a, 0x07, 0x80, 0x0a,
                  0xfb, 0x87}}),
    [](const testing::TestParamInfo<Encoding>& param) {
      return std::string(param.param.what);
    });

TEST_P(Encoded, AsFtcspiSendsIt) {
  Arguments a;
  GetParam().change(a);
  EXPECT_EQ(encode(a, GetParam().read), GetParam().bytes);
}

// With a high pin flagged the read first polls the high byte, after 5 ms,
// and reports the flagged pin's level.
TEST_F(ModelAdapterTest, FlaggedHighPinIsPolledBeforeTheRead) {
  // Word 0 flags the pin; the read puts its level in word 1.
  args_.high_pins[0] = 1;
  ASSERT_EQ(args_.read(handle_, 0x81), 0u);
  const std::vector<Bytes> sent = writes();
  ASSERT_EQ(sent.size(), 2u);
  // 0x83 asks for the high byte and 0x87 sends the answer at once; 0xab is a bad command, which
  // the engine echoes after that answer.
  EXPECT_EQ(sent[0], (Bytes{0x83, 0x87, 0xab, 0x87}));
  // One reply for the poll, one for the data.
  EXPECT_EQ(bus().counters().reads, 2u);
  EXPECT_EQ(bus().counters().sleeps, 1u);
  EXPECT_EQ(bus().counters().slept_ms, 5u);
  EXPECT_EQ(args_.high_pins[1], 1u);  // GPIOH1 driven high by the set-up
}

TEST_F(ModelAdapterTest, WriteCompleteOnDataInIsPolled) {
  args_.wait[0] = 1;  // DI low means complete
  args_.wait[3] = 100;
  ASSERT_EQ(args_.write(handle_, 0x01, {0x33}), 0u);
  const std::vector<Bytes> sent = writes();
  ASSERT_EQ(sent.size(), 2u);
  // Here the poll follows the transfer, and 0x81 reads the low byte, where DI is.
  EXPECT_EQ(sent[1], (Bytes{0x81, 0x87, 0xab, 0x87}));

  // The wait and its limit of 100 ms are still set from above, so the poll runs until the limit
  // and the write ends with 54.
  args_.wait[2] = 1;  // never comes: the target leaves DI low
  EXPECT_EQ(args_.write(handle_, 0x01, {0x33}), 54u);
  EXPECT_GE(bus().counters().slept_ms, 100u);
}

}  // namespace
}  // namespace vrx::ftdi::test
