// Which adapters are listed over the real libusb and libftdi1, in which
// order and under which location IDs; listing touches no driver and sends
// no vendor request.
#include <cstdlib>

#include "ftdi/usb/bus_path.h"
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
      ASSERT_EQ(ftcspi_init_device(handle, 5), 0u);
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

// String descriptor requests in a stretch of the log.
std::uint32_t string_requests(const std::vector<UsbEvent>& events) {
  std::uint32_t count = 0;
  for (const UsbEvent& e : events)
    if (e.kind == UsbEvent::kControl && e.request_type == 0x80 &&
        e.request == 0x06 && e.value >> 8 == 3)
      ++count;
  return count;
}

class ListingCost : public Listing, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Adapters, ListingCost, testing::Values(1, 2, 4, 8));

// One count, then every entry's name, location and bus path: each adapter
// opened once and its strings read once (the language list and the
// product), whatever the number of adapters; opening one afterwards reads
// the strings of that adapter only, and opens only it.
TEST_P(ListingCost, LinearInTheAdapters) {
  const int adapters = GetParam();
  for (int i = 0; i < adapters; ++i)
    usb_->plug(adapter_on(ChipType::kFt2232H,
                          {static_cast<std::uint8_t>(i + 1)},
                          "FT00000" + std::to_string(i)));
  const auto opens = [&] {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < adapters; ++i) out.push_back(usb_->opens(i));
    return out;
  };
  usb_->clear_events();
  const std::vector<Listed> listed = listed_adapters();
  ASSERT_EQ(listed.size(), 2u * static_cast<std::size_t>(adapters));
  char path[32] = {};
  for (std::uint32_t i = 0; i < listed.size(); ++i)
    ASSERT_EQ(vrx5120_get_device_bus_path(i, path, sizeof path), 0u);
  EXPECT_EQ(string_requests(usb_->events()),
            2u * static_cast<std::uint32_t>(adapters));
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(adapters), 1);
  EXPECT_EQ(opens(), expected);
  usb_->clear_events();
  std::string name = listed.back().name;
  ASSERT_EQ(ftcspi_open_ex(name.data(), listed.back().location, &handle_), 0u);
  EXPECT_EQ(string_requests(usb_->events()), 2u);
  expected.back() += 2;  // its strings, then the open itself
  EXPECT_EQ(opens(), expected);
}

// The name calls answer from the latest count until the next one.
TEST_F(Listing, NameCallsAnswerFromTheLatestCount) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {1}, "FT000001"));
  std::uint32_t count = 0;
  ASSERT_EQ(ftcspi_get_num_devices(&count), 0u);
  ASSERT_EQ(count, 1u);
  usb_->plug(adapter_on(ChipType::kFt2232D, {2}, "FT000002"));
  char name[64] = {};
  std::uint32_t location = 0;
  EXPECT_EQ(ftcspi_get_device_name_loc_id(1, name, sizeof name, &location),
            22u);
  ASSERT_EQ(ftcspi_get_num_devices(&count), 0u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(ftcspi_get_device_name_loc_id(1, name, sizeof name, &location), 0u);
}

// Channels of one adapter share its bus path; the statuses are the name
// call's.
TEST_F(Listing, BusPathTellsChannelsOfOneAdapter) {
  usb_->plug(adapter_on(ChipType::kFt2232H, {2, 3}, "FT000001"));
  usb_->plug(adapter_on(ChipType::kFt2232D, {1}, "FT000002"));
  const std::vector<Listed> listed = listed_adapters();
  ASSERT_EQ(listed.size(), 3u);
  std::vector<std::string> paths;
  for (std::uint32_t i = 0; i < 3; ++i) {
    char path[16] = {};
    ASSERT_EQ(vrx5120_get_device_bus_path(i, path, sizeof path), 0u);
    paths.push_back(path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"1-1", "1-2.3", "1-2.3"}));
  EXPECT_EQ(listed[1].name, "Dual RS232-HS A");
  EXPECT_EQ(listed[2].name, "Dual RS232-HS B");
  char small[5] = {};
  EXPECT_EQ(vrx5120_get_device_bus_path(1, small, sizeof small), 24u);
  EXPECT_EQ(vrx5120_get_device_bus_path(3, small, sizeof small), 22u);
  EXPECT_EQ(vrx5120_get_device_bus_path(0, nullptr, 8), 23u);
}

}  // namespace
}  // namespace vrx::ftdi::emulator::test
