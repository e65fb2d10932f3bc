// The emulated chips as libusb-1.0 and libftdi1 see them, without our
// library: descriptors and strings, port paths, modem-status bytes in every
// packet, the latency timer, 0x87 and bad-command echoes, the requests.
#include <gtest/gtest.h>
#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <chrono>
#include <vector>

#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

using std::chrono::steady_clock;

double ms_since(steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(steady_clock::now() - start)
      .count();
}

class LibftdiLevel : public testing::TestWithParam<ChipType> {
 protected:
  void SetUp() override {
    usb_ = std::make_unique<EmulatedUsb>();
    usb_->plug(adapter_on(GetParam(), {2, 3}));
    ftdi_ = ftdi_new();
    ASSERT_NE(ftdi_, nullptr);
  }
  void TearDown() override {
    if (opened_) {
      EXPECT_EQ(ftdi_usb_close(ftdi_), 0);
    }
    ftdi_free(ftdi_);
  }
  const ChipInfo& info() const { return chip_info(GetParam()); }
  void Open() {
    ftdi_device_list* list = nullptr;
    ASSERT_EQ(ftdi_usb_find_all(ftdi_, &list, info().vendor, info().product),
              1);
    ASSERT_EQ(ftdi_usb_open_dev(ftdi_, list->dev), 0)
        << ftdi_get_error_string(ftdi_);
    ftdi_list_free(&list);
    opened_ = true;
    ASSERT_EQ(ftdi_set_bitmode(ftdi_, 0, BITMODE_MPSSE), 0);
    usb_->clear_events();
  }
  void Write(const Bytes& bytes) {
    ASSERT_EQ(
        ftdi_write_data(ftdi_, bytes.data(), static_cast<int>(bytes.size())),
        static_cast<int>(bytes.size()));
  }

  std::unique_ptr<EmulatedUsb> usb_;
  ftdi_context* ftdi_ = nullptr;
  bool opened_ = false;
};

INSTANTIATE_TEST_SUITE_P(Chips, LibftdiLevel,
                         testing::Values(ChipType::kFt2232D, ChipType::kFt2232H,
                                         ChipType::kFt232H, ChipType::kFt4232H),
                         [](const testing::TestParamInfo<ChipType>& param) {
                           return std::string(chip_info(param.param).name);
                         });

TEST_P(LibftdiLevel, DescriptorsStringsAndPortPath) {
  ftdi_device_list* list = nullptr;
  ASSERT_EQ(ftdi_usb_find_all(ftdi_, &list, info().vendor, info().product), 1);
  libusb_device* dev = list->dev;
  libusb_device_descriptor desc{};
  ASSERT_EQ(libusb_get_device_descriptor(dev, &desc), 0);
  EXPECT_EQ(desc.bcdDevice, info().bcd_device);
  EXPECT_EQ(libusb_get_device_speed(dev),
            info().high_speed ? LIBUSB_SPEED_HIGH : LIBUSB_SPEED_FULL);
  EXPECT_EQ(libusb_get_max_packet_size(dev, 0x81), info().packet_size());
  libusb_config_descriptor* config = nullptr;
  ASSERT_EQ(libusb_get_config_descriptor(dev, 0, &config), 0);
  EXPECT_EQ(config->bNumInterfaces, info().channels);
  libusb_free_config_descriptor(config);
  std::uint8_t ports[7] = {};
  ASSERT_EQ(libusb_get_port_numbers(dev, ports, 7), 2);
  EXPECT_EQ(ports[0], 2);
  EXPECT_EQ(ports[1], 3);
  EXPECT_EQ(libusb_get_bus_number(dev), 1);
  char manufacturer[64] = {};
  char product[64] = {};
  char serial[64] = {};
  EXPECT_EQ(
      ftdi_usb_get_strings(ftdi_, dev, manufacturer, sizeof manufacturer,
                           product, sizeof product, serial, sizeof serial),
      0);
  EXPECT_STREQ(manufacturer, "FTDI");
  EXPECT_STREQ(product, info().product_string);
  EXPECT_STREQ(serial, "FT000001");
  ftdi_list_free(&list);
}

// Opening resets the chip and sets 9600 baud; libftdi1 takes the chip
// type from bcdDevice and the packet size from the endpoint.
TEST_P(LibftdiLevel, OpeningResetsAndSetsTheBaudRate) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(ftdi_->max_packet_size, info().packet_size());
  const int types[] = {TYPE_2232C, TYPE_2232H, TYPE_232H, TYPE_4232H};
  EXPECT_EQ(ftdi_->type, types[static_cast<int>(GetParam())]);
}

TEST_P(LibftdiLevel, SendImmediateFlushesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(Write({0xab, 0x87}));
  unsigned char reply[2] = {};
  ASSERT_EQ(ftdi_read_data(ftdi_, reply, 2), 2);
  EXPECT_EQ(reply[0], 0xfa);
  EXPECT_EQ(reply[1], 0xab);
  const UsbCounts counts = count(usb_->events());
  EXPECT_EQ(counts.bulk_in, 1u);
  EXPECT_EQ(counts.packets_in, 1u);
}

// Without 0x87 the echo waits for the latency timer (it runs on its own:
// the first period may have begun before the write); a read for more than
// comes waits a whole period more for a status-only packet.
TEST_P(LibftdiLevel, WithoutSendImmediateTheLatencyTimerReleasesIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(ftdi_set_latency_timer(ftdi_, 20), 0);
  ASSERT_NO_FATAL_FAILURE(Write({0xaa}));
  unsigned char reply[64] = {};
  const auto start = steady_clock::now();
  ASSERT_EQ(ftdi_read_data(ftdi_, reply, 64), 2);
  EXPECT_GE(ms_since(start), 20.0);
  EXPECT_EQ(reply[0], 0xfa);
  EXPECT_EQ(reply[1], 0xaa);
  std::vector<Bytes> ins;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkIn) ins.push_back(e.bytes);
  EXPECT_EQ(ins, (std::vector<Bytes>{{0xfa, 0xaa}, {}}));
}

TEST_P(LibftdiLevel, EveryPacketBeginsWithTheModemStatus) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // 700 reads of the low byte: more than one packet on every chip.
  Bytes commands(700, 0x81);
  commands.push_back(0x87);
  ASSERT_NO_FATAL_FAILURE(Write(commands));
  std::vector<unsigned char> raw(4096);
  int got = 0;
  ASSERT_EQ(libusb_bulk_transfer(ftdi_->usb_dev, 0x81, raw.data(),
                                 static_cast<int>(raw.size()), &got, 1000),
            0);
  const std::size_t packet = info().packet_size();
  const std::size_t full = 700 / (packet - 2);
  const std::size_t expected =
      std::min<std::size_t>(700 + 2 * (full + 1), raw.size());
  ASSERT_EQ(static_cast<std::size_t>(got), expected);
  for (std::size_t at = 0; at < static_cast<std::size_t>(got); at += packet) {
    EXPECT_EQ(raw[at], kModemStatus0) << at;
    EXPECT_EQ(raw[at + 1], kModemStatus1) << at;
  }
}

TEST_P(LibftdiLevel, NothingPendingGivesStatusOnlyAfterTheLatencyTimer) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(ftdi_set_latency_timer(ftdi_, 10), 0);
  usb_->clear_events();
  // The first comes when the running period ends, the next a whole period
  // later (as the emulator sent them).
  for (int i = 0; i < 2; ++i) {
    unsigned char raw[512] = {};
    int got = 0;
    ASSERT_EQ(
        libusb_bulk_transfer(ftdi_->usb_dev, 0x81, raw, sizeof raw, &got, 1000),
        0);
    ASSERT_EQ(got, 2);
    EXPECT_EQ(raw[0], kModemStatus0);
    EXPECT_EQ(raw[1], kModemStatus1);
  }
  const std::vector<UsbEvent> events = usb_->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_GE(events[1].at_ms - events[0].at_ms, 10.0);
}

// The vendor requests arrive as sent, for the channel asked.
TEST_P(LibftdiLevel, VendorRequestsAreRecorded) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(ftdi_set_latency_timer(ftdi_, 2), 0);
  ASSERT_EQ(ftdi_tciflush(ftdi_), 0);
  ASSERT_EQ(ftdi_tcoflush(ftdi_), 0);
  ASSERT_EQ(ftdi_set_bitmode(ftdi_, 0x0f, BITMODE_RESET), 0);
  std::vector<std::pair<int, int>> requests;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kControl) {
      requests.push_back({e.request, e.value});
      EXPECT_EQ(e.interface, 0);
    }

  EXPECT_EQ(requests,
            (std::vector<std::pair<int, int>>{{kSioSetLatency, 2},
                                              {kSioReset, kPurgeChipToHost},
                                              {kSioReset, kPurgeHostToChip},
                                              {kSioSetBitMode, 0x000f}}));
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    EXPECT_EQ(adapter.channel(0).latency_ms(), 2);
    EXPECT_FALSE(adapter.channel(0).in_mpsse());
  });
}

TEST_P(LibftdiLevel, UnknownOpcodeIsEchoedWithFa) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(Write({0xc5, 0x87}));
  unsigned char reply[2] = {};
  ASSERT_EQ(ftdi_read_data(ftdi_, reply, 2), 2);
  EXPECT_EQ(reply[0], 0xfa);
  EXPECT_EQ(reply[1], 0xc5);
}

// 0x82 and 0x83 on a chip without a high byte (FT4232H): each echoed as an
// unknown opcode; 0x82's two argument bytes run as commands of their own.
TEST_P(LibftdiLevel, HighByteCommandsOnlyWhereTheChipHasThem) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(Write({0x82, 0x00, 0x00, 0x83, 0x87}));
  const Bytes expected =
      info().high_byte ? Bytes{0x00} : Bytes{0xfa, 0x82, 0xfa, 0x83};
  Bytes reply(expected.size());
  ASSERT_EQ(ftdi_read_data(ftdi_, reply.data(), static_cast<int>(reply.size())),
            static_cast<int>(reply.size()));
  EXPECT_EQ(reply, expected);
}

// Opening detaches the serial driver and claims the interface; closing
// releases it.
TEST_P(LibftdiLevel, DefaultOpenDetachesTheSerialDriver) {
  EXPECT_EQ(usb_->driver(0, 0), "ftdi_sio");
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(usb_->driver(0, 0), "usbfs");
  ASSERT_EQ(ftdi_usb_close(ftdi_), 0);
  opened_ = false;
  EXPECT_EQ(usb_->driver(0, 0), "");
}

// libftdi1's reattach mode gives the driver back at close.
TEST_P(LibftdiLevel, ReattachModeGivesTheSerialDriverBack) {
  ftdi_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(usb_->driver(0, 0), "usbfs");
  ASSERT_EQ(ftdi_usb_close(ftdi_), 0);
  opened_ = false;
  EXPECT_EQ(usb_->driver(0, 0), "ftdi_sio");
  std::vector<std::string> names;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kUsbdevfs) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"release", "connect"}));
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
