// One and eight adapters of each chip, the last channel listed used: the
// listing's cost, the open's, the set-up's USB writes, what the close
// leaves for a serial program, a stray byte before a reply, and the first
// cause of an unplug kept through the close.
#include <string>
#include <tuple>

#include "ftdi/tests/status_text.h"
#include "ftdi/usb_emulator/tests/child_process.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

using ftdi::test::status_text;

struct Counts {
  std::uint32_t strings = 0;
  std::uint32_t bulk_out = 0;
};

Counts counts_of(const std::vector<UsbEvent>& events, int adapter) {
  Counts out;
  for (const UsbEvent& e : events) {
    if (e.adapter != adapter) continue;
    if (e.kind == UsbEvent::kControl && e.request_type == 0x80 &&
        e.request == 0x06 && e.value >> 8 == 3)
      ++out.strings;
    if (e.kind == UsbEvent::kBulkOut) ++out.bulk_out;
  }
  return out;
}

class BenchMatrix
    : public EmulatedUsbTest,
      public testing::WithParamInterface<std::tuple<ChipType, int>> {
 protected:
  void SetUp() override {
    EmulatedUsbTest::SetUp();
    chip_ = std::get<0>(GetParam());
    adapters_ = std::get<1>(GetParam());
    for (int i = 0; i < adapters_; ++i)
      usb_->plug(adapter_on(chip_, {static_cast<std::uint8_t>(i + 1)},
                            "FT00000" + std::to_string(i)));
  }
  // Opens the last entry listed: the last adapter's last MPSSE channel.
  void OpenLast() { ASSERT_NO_FATAL_FAILURE(OpenLast(listed_adapters())); }
  void OpenLast(const std::vector<Listed>& listed) {
    ASSERT_FALSE(listed.empty());
    std::string name = listed.back().name;
    ASSERT_EQ(ftcspi_open_ex(name.data(), listed.back().location, &handle_),
              0u);
  }
  int last() const { return adapters_ - 1; }
  int interface() const { return chip_info(chip_).mpsse_channels - 1; }

  ChipType chip_ = ChipType::kFt2232D;
  int adapters_ = 1;
};

INSTANTIATE_TEST_SUITE_P(
    ChipsAndCounts, BenchMatrix,
    testing::Combine(testing::Values(ChipType::kFt2232D, ChipType::kFt2232H,
                                     ChipType::kFt232H, ChipType::kFt4232H),
                     testing::Values(1, 8)),
    [](const testing::TestParamInfo<std::tuple<ChipType, int>>& param) {
      return std::string(chip_info(std::get<0>(param.param)).name) + "x" +
             std::to_string(std::get<1>(param.param));
    });

// Listing reads each adapter's strings once and opens it once; the open
// reads only its own adapter's strings; the set-up is 3 USB writes.
TEST_P(BenchMatrix, ListingOpenAndSetUpCost) {
  usb_->clear_events();
  const std::vector<Listed> listed = listed_adapters();
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(
                               adapters_ * chip_info(chip_).mpsse_channels));
  for (int i = 0; i < adapters_; ++i) {
    EXPECT_EQ(counts_of(usb_->events(), i).strings, 2u) << "adapter " << i;
    EXPECT_EQ(usb_->opens(i), 1u) << "adapter " << i;
  }
  const std::uint32_t before = usb_->opens(last());
  usb_->clear_events();
  ASSERT_NO_FATAL_FAILURE(OpenLast(listed));
  for (int i = 0; i < adapters_; ++i) {
    EXPECT_EQ(counts_of(usb_->events(), i).strings, i == last() ? 2u : 0u);
    EXPECT_EQ(usb_->opens(i), i == last() ? before + 2 : 1u) << "adapter " << i;
  }
  usb_->clear_events();
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  EXPECT_EQ(counts_of(usb_->events(), last()).bulk_out, 3u);
}

// The close releases CS and leaves MPSSE; a serial program's bytes (MPSSE
// would run them as a write frame) then reach the UART, not the SPI pins.
TEST_P(BenchMatrix, SerialClientAfterTheCloseReachesNoPins) {
  ASSERT_NO_FATAL_FAILURE(OpenLast());
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  usb_->clear_events();
  ASSERT_EQ(ftcspi_close(handle_), 0u);
  handle_ = 0;
  std::vector<std::string> steps;
  for (const UsbEvent& e : usb_->events()) {
    if (e.adapter != last() || e.interface != interface()) continue;
    if (e.kind == UsbEvent::kBulkOut) {
      ASSERT_EQ(e.bytes.size(), 3u);
      EXPECT_EQ(e.bytes[0], 0x80);
      EXPECT_NE(e.bytes[1] & 0x08, 0) << "CS left selected";
      steps.push_back("write");
    } else if (e.kind == UsbEvent::kControl &&
               (e.request_type & 0x60) == 0x40) {
      EXPECT_EQ(e.request, kSioSetBitMode);
      EXPECT_EQ(e.value, 0x0000);
      steps.push_back("bit mode reset");
    } else if (e.kind == UsbEvent::kUsbdevfs) {
      steps.push_back(e.name);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"write", "bit mode reset",
                                             "release", "connect"}));
  EXPECT_EQ(usb_->driver(last(), interface()), "ftdi_sio");
  std::size_t frames = 0;
  usb_->with_adapter(last(), [&](EmulatedAdapter& adapter) {
    frames = adapter.channel(interface()).target().frames().size();
  });
  ASSERT_TRUE(usb_->serial_port_opened(last(), interface()));
  const Bytes serial = {0x80, 0x00, 0xfb, 0x11, 0x01, 0x00,
                        0x01, 0x55, 'A',  'T',  '\r'};
  ASSERT_TRUE(usb_->serial_port_written(last(), interface(), serial));
  usb_->with_adapter(last(), [&](EmulatedAdapter& adapter) {
    FtdiChannel& channel = adapter.channel(interface());
    EXPECT_FALSE(channel.in_mpsse());
    EXPECT_EQ(channel.target().frames().size(), frames);
    EXPECT_EQ(channel.target().registers()[0x01], 0xb3);
  });
}

// A stray byte in a packet of its own is not taken for the reply; an
// unplug at the next write is reported as that write's failure, and the
// close's own failure comes after it.
TEST_P(BenchMatrix, StrayByteThenUnplugKeepsTheFirstCause) {
  ASSERT_NO_FATAL_FAILURE(OpenLast());
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  usb_->with_adapter(last(), [&](EmulatedAdapter& adapter) {
    adapter.channel(interface()).target().registers()[0x1b] = 0x82;
  });
  usb_->send_stray(last(), interface(), {0x5a});
  ASSERT_EQ(args_.read(handle_, 0x9b), 0u) << status_text(21);
  EXPECT_EQ(args_.data[0], 0x82);
  usb_->clear_events();
  usb_->unplug_at_write(last(), 1);
  EXPECT_EQ(args_.write(handle_, 0x01, {0xb3}), 4u);
  const std::string cause = "I/O error: usb bulk write failed";
  EXPECT_EQ(status_text(4).rfind(cause, 0), 0u) << status_text(4);
  EXPECT_NE(status_text(4).find("LIBUSB_ERROR_NO_DEVICE"), std::string::npos)
      << status_text(4);
  EXPECT_EQ(ftcspi_close(handle_), 4u);
  handle_ = 0;
  EXPECT_EQ(status_text(4).rfind(cause, 0), 0u) << status_text(4);
  for (int i = 0; i < last(); ++i) EXPECT_TRUE(usb_->present(i));
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test

namespace vrx::ftdi::emulator::test {
namespace {

// The tool's one-register read on the last channel of eight adapters:
// one listing (each adapter's strings once, each opened once), then the
// open of that adapter alone (its strings, then the claim).
TEST_F(EmulatedUsbTest, ToolReadOnEightAdaptersCostsOneListing) {
  constexpr int kAdapters = 8;
  for (int i = 0; i < kAdapters; ++i)
    usb_->plug(adapter_on(ChipType::kFt2232H,
                          {static_cast<std::uint8_t>(i + 1)},
                          "FT00000" + std::to_string(i)));
  usb_->clear_events();
  const ChildResult r = run_child({TOOL_PATH, "--ftcspi", FTDI_FTCSPI_PATH,
                                   "-q", "--device", "#15", "read", "TXCFG"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  std::uint32_t strings = 0, opens = 0;
  for (int i = 0; i < kAdapters; ++i) {
    strings += counts_of(usb_->events(), i).strings;
    opens += usb_->opens(i);
  }
  EXPECT_EQ(strings, 2u * kAdapters + 2u);
  EXPECT_EQ(opens, kAdapters + 2u);
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
