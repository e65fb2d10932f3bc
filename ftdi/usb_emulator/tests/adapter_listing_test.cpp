// Which adapters are listed over the real libusb and libftdi1, in which
// order and under which location IDs; listing touches no driver and sends
// no vendor request.
#include <cstdlib>

#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

constexpr std::uint32_t kHashed = 0x80000000U;

class Listing : public EmulatedUsbTest {
 protected:
  void TearDown() override {
    unsetenv("VRX5120_FTDI_IDS");
    EmulatedUsbTest::TearDown();
  }
};

// Ports 1 and 17 of one hub, and six hubs below a root port: two adapters
// each time, two locations, each opening its own adapter.
TEST_F(Listing, AdaptersThatUsedToShareALocationGetTwo) {
  const std::vector<std::uint8_t> pairs[][2] = {
      {{1, 1}, {1, 17}}, {{1, 2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6, 2}}};
  for (const auto& pair : pairs) {
    usb_.reset();  // one test bed at a time
    usb_ = std::make_unique<EmulatedUsb>();
    usb_->plug(adapter_on(ChipType::kFt2232D, pair[0], "FT000001"));
    usb_->plug(adapter_on(ChipType::kFt2232D, pair[1], "FT000002"));
    const std::vector<Listed> adapters = listed_adapters();
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_NE(adapters[0].location, adapters[1].location);
    for (int i = 0; i < 2; ++i) {
      std::string name = adapters[static_cast<std::size_t>(i)].name;
      std::uint32_t handle = 0;
      ASSERT_EQ(ftcspi_open_ex(name.data(),
                               adapters[static_cast<std::size_t>(i)].location,
                               &handle),
                0u);
      usb_->clear_events();
      ASSERT_EQ(args_.write(handle, 0x01, {static_cast<std::uint8_t>(i)}), 0u);
      int written_to = -1;
      for (const UsbEvent& e : usb_->events())
        if (e.kind == UsbEvent::kBulkOut) written_to = e.adapter;
      EXPECT_EQ(written_to, i);
      EXPECT_EQ(ftcspi_close(handle), 0u);
    }
  }
}

TEST_F(Listing, LocationsFromBusAndPorts) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {2, 3}));
  usb_->plug(adapter_on(ChipType::kFt2232D, {1, 2, 3, 4, 5, 6}));
  const std::vector<Listed> adapters = listed_adapters();
  ASSERT_EQ(adapters.size(), 3u);
  // Bus 1, ports 1.2.3.4.5.6 comes first in port order; six ports: hashed.
  EXPECT_EQ(adapters[0].name, "Dual RS232 A");
  EXPECT_NE(adapters[0].location & kHashed, 0u);
  EXPECT_EQ(adapters[1].name, "Dual RS232-HS A");
  EXPECT_EQ(adapters[1].location, 0x01230001u);
  EXPECT_EQ(adapters[2].name, "Dual RS232-HS B");
  EXPECT_EQ(adapters[2].location, 0x01230002u);
}

// Today's entries first, then FT4232Hs, then adapters at added IDs, then
// channel B; listing sends no vendor request and claims or detaches
// nothing.
TEST_F(Listing, OrderAndNothingOpened) {
  setenv("VRX5120_FTDI_IDS", "1234:abcd", 1);
  AdapterSetup custom = adapter_on(ChipType::kFt2232H, {1}, "FT000003");
  custom.identity.vendor = 0x1234;
  custom.identity.product = 0xabcd;
  custom.identity.product_string = "Bench";
  usb_->plug(custom);
  usb_->plug(adapter_on(ChipType::kFt4232H, {2}, "FT000002"));
  usb_->plug(adapter_on(ChipType::kFt2232D, {3}, "FT000001"));
  usb_->clear_events();
  std::vector<std::string> names;
  for (const Listed& l : listed_adapters()) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Dual RS232 A", "Quad RS232-HS A",
                                             "Bench A", "Quad RS232-HS B",
                                             "Bench B"}));
  for (const UsbEvent& e : usb_->events()) {
    EXPECT_NE(e.kind, UsbEvent::kUsbdevfs) << e.name;
    EXPECT_NE(e.kind, UsbEvent::kBulkOut);
    if (e.kind == UsbEvent::kControl) {
      EXPECT_EQ(e.request_type & 0x60, 0) << "vendor request " << +e.request;
    }
  }
  for (int adapter = 0; adapter < 3; ++adapter)
    EXPECT_EQ(usb_->driver(adapter, 0), "ftdi_sio");
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
