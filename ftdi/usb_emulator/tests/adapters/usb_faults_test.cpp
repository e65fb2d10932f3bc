// What real chips and USB do that a library can mishandle, over the real
// libusb and libftdi1: a stray byte in a packet of its own, a write taken
// in part, stalled endpoints, unplugging during an IN and during a vendor
// request, a high-speed chip on a full-speed port, URB and engine latency.
#include <chrono>
#include <string>

#include "ftdi/tests/status_text.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

using ftdi::test::status_text;
using std::chrono::milliseconds;

class UsbFaults : public EmulatedUsbTest {
 protected:
  void PlugAndInit(AdapterSetup setup) {
    usb_->plug(setup);
    ASSERT_NO_FATAL_FAILURE(OpenAndInit());
    usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
      auto& registers = adapter.channel(0).target().registers();
      registers[0x1b] = 0x82;
      registers[0x1a] = 0x17;
    });
  }
  std::uint8_t Read(std::uint8_t address) {
    EXPECT_EQ(args_.read(handle_, static_cast<std::uint8_t>(0x80 | address)),
              0u)
        << status_text(21);
    return args_.data[0];
  }
  std::vector<std::string> usbdevfs_steps() {
    std::vector<std::string> out;
    for (const UsbEvent& e : usb_->events())
      if (e.kind == UsbEvent::kUsbdevfs) out.push_back(e.name);
    return out;
  }
};

// A byte in an IN packet of its own before the reply: taken for the reply
// (and every later read shifted by one) by a library that reads only the
// reply's length; here the reply check finds it, and the reads give their
// own registers.
TEST_F(UsbFaults, StrayByteInAPacketOfItsOwnIsNotTakenForTheReply) {
  ASSERT_NO_FATAL_FAILURE(PlugAndInit(adapter_on(ChipType::kFt2232D, {1})));
  usb_->send_stray(0, 0, {0x5a});
  EXPECT_EQ(Read(0x1b), 0x82);
  EXPECT_EQ(Read(0x1a), 0x17);
  EXPECT_EQ(Read(0x1b), 0x82);
  bool stray_seen = false;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkIn && e.bytes == Bytes{0x5a})
      stray_seen = true;
  EXPECT_TRUE(stray_seen);
}

// A write that the USB completes having taken only part of it: a library
// that ignores how much went would leave the frame cut; the rest goes in
// a write of its own and the chip gets the whole frame.
TEST_F(UsbFaults, WriteTakenInPartGoesOnWithTheRest) {
  ASSERT_NO_FATAL_FAILURE(PlugAndInit(adapter_on(ChipType::kFt2232H, {1})));
  usb_->partial_write(0, 1, 5);
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  const Bytes& frame = ftdi::test::one_write_cases()[0].usb;
  std::vector<Bytes> writes;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkOut) writes.push_back(e.bytes);
  EXPECT_EQ(writes,
            (std::vector<Bytes>{Bytes(frame.begin(), frame.begin() + 5),
                                Bytes(frame.begin() + 5, frame.end())}));
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    EXPECT_EQ(adapter.channel(0).target().registers()[0x01], 0xb3);
    EXPECT_EQ(adapter.channel(0).target().faults(), 0u);
  });
}

// A stalled endpoint fails every transfer until its halt is cleared: a
// library that does not clear it fails from then on. Here the halt is
// cleared and the transfer made once more; the calls after it work too.
TEST_F(UsbFaults, StalledEndpointIsClearedAndTheTransferMadeAgain) {
  for (const std::uint8_t endpoint : {std::uint8_t{0x02}, std::uint8_t{0x81}}) {
    usb_.reset();
    usb_ = std::make_unique<EmulatedUsb>();
    handle_ = 0;
    ASSERT_NO_FATAL_FAILURE(PlugAndInit(adapter_on(ChipType::kFt2232D, {1})));
    usb_->stall(0, endpoint);
    EXPECT_EQ(Read(0x1b), 0x82) << int{endpoint};
    EXPECT_EQ(usbdevfs_steps(),
              (std::vector<std::string>{"stall", "clear_halt"}))
        << int{endpoint};
    EXPECT_EQ(Read(0x1a), 0x17) << int{endpoint};
    ASSERT_EQ(ftcspi_close(handle_), 0u);
    handle_ = 0;
  }
}

// Pulled out while the reply is awaited: the read fails at once with an
// I/O error that names libusb's reason (no 5 s wait for a reply, no
// "no reply"); the close only releases; plugged in again it works.
TEST_F(UsbFaults, UnplugDuringAnInFailsTheReadWithItsCause) {
  ASSERT_NO_FATAL_FAILURE(PlugAndInit(adapter_on(ChipType::kFt232H, {1, 2})));
  const Listed entry = listed_adapters()[0];
  usb_->unplug_at_read(0, 1);
  EXPECT_EQ(args_.read(handle_, 0x9b), 4u);
  EXPECT_NE(status_text(4).find("usb bulk read failed: LIBUSB_ERROR_NO_DEVICE"),
            std::string::npos)
      << status_text(4);
  usb_->clear_events();
  EXPECT_EQ(ftcspi_close(handle_), 4u);
  handle_ = 0;
  EXPECT_EQ(count(usb_->events()).bulk_out, 0u);
  EXPECT_EQ(status_text(4).rfind("I/O error: usb bulk read failed", 0), 0u)
      << status_text(4);
  usb_->replug(0);
  std::string name = entry.name;
  ASSERT_EQ(ftcspi_open_ex(name.data(), entry.location, &handle_), 0u);
  ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
  EXPECT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
}

// Pulled out as a vendor request of the set-up goes: the set-up fails
// with an I/O error that says the adapter is gone and sends no bytes; the
// handle is then one never set up, and its close only releases.
TEST_F(UsbFaults, UnplugDuringAVendorRequestFailsTheSetUp) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {3}));
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  usb_->unplug_at_control(0, 2);  // the latency timer, after the reset
  EXPECT_EQ(ftcspi_init_device(handle_, kDivisor), 4u);
  const std::string first = status_text(4);
  EXPECT_NE(first.find("ftdi_set_latency_timer: "), std::string::npos) << first;
  EXPECT_NE(first.find("LIBUSB_ERROR_NO_DEVICE"), std::string::npos) << first;
  EXPECT_EQ(count(usb_->events()).bulk_out, 0u);
  EXPECT_EQ(args_.write(handle_, 0x01, {0xb3}), 3u);  // never set up
  EXPECT_EQ(count(usb_->events()).bulk_out, 0u);
  EXPECT_EQ(ftcspi_close(handle_), 4u);
  handle_ = 0;
}

// An FT2232H behind a full-speed hub sends 64-byte packets, each with its
// modem-status bytes: a library that took the chip's 512 bytes would read
// those of the second packet as data. A 100-byte read gives the register,
// then the 99 zero bytes the chip shifts out after it.
TEST_F(UsbFaults, HighSpeedChipOnAFullSpeedPortHas64BytePackets) {
  AdapterSetup setup = adapter_on(ChipType::kFt2232H, {1});
  setup.identity.full_speed_port = true;
  ASSERT_NO_FATAL_FAILURE(PlugAndInit(setup));
  args_.control[0] = 0x9b;
  ASSERT_EQ(ftcspi_read(handle_, args_.start, 1, 0, 8, args_.control, 1, 1, 0,
                        800, args_.data, &args_.returned, args_.high_pins),
            0u);
  ASSERT_EQ(args_.returned, 100u);
  Bytes expected(100, 0);
  expected[0] = 0x82;
  EXPECT_EQ(Bytes(args_.data, args_.data + 100), expected);
  std::uint32_t packets = 0;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkIn) packets += e.packets;
  EXPECT_GE(packets, 2u);
}

// Every URB takes 2 ms and the engine runs each write 30 ms after it came
// (and only once an IN asked): the first IN after a read's write, which
// comes when the latency timer has run out (the set-up's 30 ms wait),
// comes back empty before the reply is ready. The set-up, writes and
// reads all work, each reply where it belongs.
TEST_F(UsbFaults, ReplyReadyAfterTheInThatAsksForIt) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {1}));
  usb_->set_timing(0, milliseconds(2), milliseconds(30));
  ASSERT_NO_FATAL_FAILURE(OpenAndInit());
  ASSERT_EQ(args_.write(handle_, 0x01, {0xb3}), 0u);
  ASSERT_EQ(args_.write(handle_, 0x1b, {0x82}), 0u);
  usb_->clear_events();
  EXPECT_EQ(Read(0x1b), 0x82);
  EXPECT_EQ(Read(0x01), 0xb3);
  std::vector<Bytes> ins;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkIn) ins.push_back(e.bytes);
  ASSERT_FALSE(ins.empty());
  EXPECT_TRUE(ins.front().empty());
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
