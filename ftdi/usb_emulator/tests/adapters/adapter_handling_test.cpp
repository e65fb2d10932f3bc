// Opening, setting up and closing over the real libusb and libftdi1: the
// serial driver given back, unplugging and plugging in again, the set-up's
// round trips, purges of replies only, the FT4232H and channel B.
#include <chrono>
#include <cstdio>

#include "ftdi/tests/status_text.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

using ftdi::test::status_text;

std::vector<Bytes> bulk_writes(const std::vector<UsbEvent>& events,
                               int interface) {
  std::vector<Bytes> out;
  for (const UsbEvent& e : events)
    if (e.kind == UsbEvent::kBulkOut && e.interface == interface)
      out.push_back(e.bytes);
  return out;
}

class Handling : public EmulatedUsbTest {
 protected:
  // Opens the listed entry of that name.
  void Open(const std::string& wanted) {
    for (const Listed& l : listed_adapters())
      if (l.name == wanted) {
        std::string name = l.name;
        ASSERT_EQ(ftcspi_open_ex(name.data(), l.location, &handle_), 0u);
        return;
      }
    FAIL() << wanted << " not listed";
  }
};

TEST_F(Handling, ClosingGivesTheSerialDriverBack) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  EXPECT_EQ(usb_->driver(0, 0), "usbfs");
  EXPECT_EQ(usb_->driver(0, 1), "ftdi_sio");
  ASSERT_EQ(ftcspi_close(handle_), 0u);
  handle_ = 0;
  EXPECT_EQ(usb_->driver(0, 0), "ftdi_sio");
}

class HandedBack : public Handling,
                   public testing::WithParamInterface<ChipType> {};

INSTANTIATE_TEST_SUITE_P(Chips, HandedBack,
                         testing::Values(ChipType::kFt2232D, ChipType::kFt2232H,
                                         ChipType::kFt232H, ChipType::kFt4232H),
                         [](const testing::TestParamInfo<ChipType>& param) {
                           return std::string(chip_info(param.param).name);
                         });

// The close releases CS (as the last transfer left it), leaves MPSSE with
// a bit-mode reset, then releases the interface, and the serial driver
// binds again. A serial program that then opens the tty and writes (bytes
// that MPSSE would run as a write frame, then a modem probe) reaches the
// UART: no frame on the SPI pins, no register changed.
TEST_P(HandedBack, ClosingLeavesAUartForTheSerialDriver) {
  usb_->plug(adapter_on(GetParam(), {1}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  usb_->clear_events();
  ASSERT_EQ(ftcspi_close(handle_), 0u);
  handle_ = 0;
  std::vector<std::string> steps;
  for (const UsbEvent& e : usb_->events()) {
    if (e.kind == UsbEvent::kBulkOut) {
      EXPECT_EQ(e.bytes, (Bytes{0x80, 0x0a, 0xfb}));
      steps.push_back("write");
    } else if (e.kind == UsbEvent::kControl) {
      EXPECT_EQ(e.request, kSioSetBitMode);
      EXPECT_EQ(e.value, 0x0000);
      steps.push_back("bit mode reset");
    } else if (e.kind == UsbEvent::kUsbdevfs) {
      steps.push_back(e.name);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"write", "bit mode reset",
                                             "release", "connect"}));
  EXPECT_EQ(usb_->driver(0, 0), "ftdi_sio");

  std::size_t frames = 0;
  usb_->with_adapter(0, [&](EmulatedAdapter& adapter) {
    frames = adapter.channel(0).target().frames().size();
    EXPECT_FALSE(adapter.channel(0).in_mpsse());
  });
  ASSERT_TRUE(usb_->serial_port_opened(0, 0));
  const Bytes serial = {0x80, 0x00, 0xfb, 0x13, 0x07, 0x01, 0x13, 0x07,
                        0x55, 0x80, 0x08, 0xfb, 'A',  'T',  '\r'};
  ASSERT_TRUE(usb_->serial_port_written(0, 0, serial));
  usb_->with_adapter(0, [&](EmulatedAdapter& adapter) {
    FtdiChannel& channel = adapter.channel(0);
    EXPECT_FALSE(channel.in_mpsse());
    EXPECT_EQ(channel.uart_bytes(), serial.size());
    EXPECT_EQ(channel.target().frames().size(), frames);
    EXPECT_EQ(channel.target().registers()[0x01], 0xb3);
  });
}

// Opened and closed without a set-up: no bytes (they would go out on TXD),
// but the bit-mode reset, in case an earlier program left MPSSE on.
TEST_F(Handling, ClosingWithoutSetUpSendsNoBytes) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    adapter.channel(0).set_bit_mode(0x00, 0x02);
  });
  ASSERT_EQ(ftcspi_close(handle_), 0u);
  handle_ = 0;
  EXPECT_TRUE(bulk_writes(usb_->events(), 0).empty());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    EXPECT_FALSE(adapter.channel(0).in_mpsse());
  });
}

// The old handle answers 4 while the adapter is gone and after it is back,
// reaching nothing; opening the location again gives a fresh handle, and
// the old one is then no handle (1). A failed close says what failed.
TEST_F(Handling, UnplugAndReplugGiveAFreshHandle) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {1, 2}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  const Listed entry = listed_adapters()[0];
  const std::uint32_t old = handle_;
  usb_->unplug(0);
  EXPECT_EQ(args_.write(old, 0x01, {0xb3}), 4u);
  usb_->replug(0);
  usb_->clear_events();
  EXPECT_EQ(args_.write(old, 0x01, {0xb3}), 4u);
  EXPECT_EQ(ftcspi_init_device(old, kDivisor), 4u);
  EXPECT_TRUE(bulk_writes(usb_->events(), 0).empty());
  std::string name = entry.name;
  ASSERT_EQ(ftcspi_open_ex(name.data(), entry.location, &handle_), 0u);
  EXPECT_NE(handle_, old);
  EXPECT_EQ(ftcspi_close(old), 1u);
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    EXPECT_EQ(adapter.channel(0).target().registers()[0x01], 0xb3);
  });

  usb_->unplug(0);
  EXPECT_EQ(ftcspi_close(handle_), 4u);
  handle_ = 0;
  EXPECT_NE(
      status_text(4).find("ftdi_usb_close: channel A's USB interface could "
                          "not be released"),
      std::string::npos)
      << status_text(4);
}

struct SetUpCase {
  ChipType chip;
  std::vector<Bytes> set_up;  // the USB writes of the initialisation
  Bytes write;                // of the first write case (0xb3 to register 1)
};

const Bytes& one_write() { return ftdi::test::one_write_cases()[0].usb; }

class SetUp : public Handling, public testing::WithParamInterface<SetUpCase> {};

INSTANTIATE_TEST_SUITE_P(
    Chips, SetUp,
    testing::Values(
        SetUpCase{ChipType::kFt2232D,
                  ftdi::test::writes_of(ftdi::test::full_speed_set_up()),
                  one_write()},
        SetUpCase{ChipType::kFt2232H,
                  ftdi::test::writes_of(ftdi::test::high_speed_set_up()),
                  one_write()},
        SetUpCase{ChipType::kFt4232H,
                  ftdi::test::writes_of(ftdi::test::no_high_byte_set_up()),
                  ftdi::test::without_high_byte(one_write())}),
    [](const testing::TestParamInfo<SetUpCase>& param) {
      return std::string(chip_info(param.param.chip).name);
    });

// Each sync probe's echo comes by its 0x87: one IN transfer with data per
// probe and none that waited for the latency timer; every purge is of the
// replies only. The count and the time go to docs/performance.md.
TEST_P(SetUp, RoundTripsAndPurgesOfTheSetUp) {
  usb_->plug(adapter_on(GetParam().chip, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  const double ms = std::chrono::duration<double, std::milli>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  const std::vector<UsbEvent> events = usb_->events();
  EXPECT_EQ(bulk_writes(events, 0), GetParam().set_up);
  const UsbCounts counts = count(events);
  EXPECT_EQ(counts.bulk_in, 2u);
  EXPECT_EQ(counts.replies, 2u);
  EXPECT_EQ(counts.control, 6u);
  for (const std::uint16_t purge : purges_of(events))
    EXPECT_EQ(purge, kPurgeChipToHost);
  std::printf("set-up of %s: %u control, %u writes, %u replies, %.1f ms\n",
              chip_info(GetParam().chip).name, counts.control, counts.bulk_out,
              counts.replies, ms);
  usb_->clear_events();
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  EXPECT_EQ(bulk_writes(usb_->events(), 0),
            std::vector<Bytes>{GetParam().write});
}

// No 0x82/0x83 on an FT4232H: a transfer with a flagged high pin is
// refused with status 55, nothing sent.
TEST_F(Handling, Ft4232hRefusesHighPins) {
  usb_->plug(adapter_on(ChipType::kFt4232H, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  args_.high_pins[0] = 1;
  args_.high_pins[1] = 1;
  EXPECT_EQ(args_.write(handle_, 0x01, {0xb3}), 55u);
  EXPECT_EQ(args_.read(handle_, 0x9b), 55u);
  EXPECT_TRUE(usb_->events().empty());
}

// Channel B of an FT2232H and of an FT4232H: its own adapter on interface
// B, with its own chip behind it.
TEST_F(Handling, ChannelBIsAnAdapterOfItsOwn) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {1}, "FT000001"));
  usb_->plug(adapter_on(ChipType::kFt4232H, {2}, "FT000002"));
  for (const char* name : {"Dual RS232-HS B", "Quad RS232-HS B"}) {
    ASSERT_NO_FATAL_FAILURE(Open(name));
    ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
    usb_->clear_events();
    ASSERT_EQ(args_.write(handle_, 0x02, {0x5a}), 0u);
    EXPECT_EQ(bulk_writes(usb_->events(), 1).size(), 1u) << name;
    EXPECT_TRUE(bulk_writes(usb_->events(), 0).empty()) << name;
    EXPECT_EQ(ftcspi_close(handle_), 0u);
    handle_ = 0;
  }
  for (int adapter = 0; adapter < 2; ++adapter)
    usb_->with_adapter(adapter, [](EmulatedAdapter& a) {
      EXPECT_EQ(a.channel(1).target().registers()[0x02], 0x5a);
      EXPECT_EQ(a.channel(0).target().registers()[0x02], 0x00);
    });
}

// Stray bytes from the chip ahead of a reply are never taken for it: the
// read is made again once in step.
TEST_F(Handling, StrayEchoIsNotTakenForReadData) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    adapter.channel(0).target().registers()[0x1b] = 0x82;
    auto& held = adapter.channel(0).engine()->held_replies();
    held.insert(held.end(), {0xfa, 0x55});
  });
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u);
  EXPECT_EQ(args_.data[0], 0x82);
}

// The same for a reply of two bytes, which the echo's two would fill: the
// read gives what it gives without the echo.
TEST_F(Handling, StrayEchoIsNotTakenForATwoByteReply) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    adapter.channel(0).target().registers()[0x1b] = 0x82;
    adapter.channel(0).target().registers()[0x1a] = 0x17;
  });
  const auto read_two = [this](Bytes& got) {
    args_.control[0] = 0x9b;
    const std::uint32_t status =
        ftcspi_read(handle_, args_.start, 1, 0, 8, args_.control, 1, 1, 0, 16,
                    args_.data, &args_.returned, args_.high_pins);
    got.assign(args_.data, args_.data + 2);
    return status;
  };
  Bytes clean;
  ASSERT_EQ(read_two(clean), 0u);
  EXPECT_EQ(clean[0], 0x82);
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    auto& held = adapter.channel(0).engine()->held_replies();
    held.insert(held.end(), {0xfa, 0x55});
  });
  Bytes after_echo;
  ASSERT_EQ(read_two(after_echo), 0u);
  EXPECT_EQ(after_echo, clean);
  EXPECT_EQ(args_.returned, 2u);
}

// The chip never answers (it left MPSSE): status 20 that says so.
TEST_F(Handling, ReplyThatNeverComesSaysSo) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {1}));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    adapter.channel(0).set_bit_mode(0x00, 0x00);
  });
  EXPECT_EQ(args_.read(handle_, 0x9b), 20u);
  EXPECT_EQ(status_text(20),
            "failed to complete command: no reply within 5 s (0 of 1 bytes "
            "came)");
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
