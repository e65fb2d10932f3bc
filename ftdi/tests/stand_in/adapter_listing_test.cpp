// Which adapters are listed, in which order, under which location IDs; and
// that listing opens, detaches and resets nothing.
#include <unordered_map>

#include "ftdi/tests/stand_in/fake_fixture.h"
#include "ftdi/usb/adapter_list.h"

namespace vrx::ftdi::test {
namespace {

using fake::Chip;
using fake::DeviceInfo;

constexpr std::uint32_t kHashed = 0x80000000U;

DeviceInfo at(std::uint8_t bus, std::vector<std::uint8_t> ports,
              Chip chip = Chip::kFt2232d, std::uint16_t product = 0x6010) {
  DeviceInfo info;
  info.bus = bus;
  info.ports = std::move(ports);
  info.chip = chip;
  info.product = product;
  return info;
}

struct LocationCase {
  const char* what;
  std::uint8_t bus;
  std::vector<std::uint8_t> ports;
  std::uint32_t location;  // 0: hashed
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.what; }

class ExactLocation : public FakeBusTest,
                      public testing::WithParamInterface<LocationCase> {};

// Read in hex: bus, a digit per port, the channel; as before for bus <= 127,
// ports 1..15 and up to five of them; otherwise bit 31 and a hash.
INSTANTIATE_TEST_SUITE_P(
    Topologies, ExactLocation,
    testing::Values(
        LocationCase{"bus1_ports2_3", 1, {2, 3}, 0x01230001},
        LocationCase{"root_port", 1, {7}, 0x01700001},
        LocationCase{"five_ports_of_15", 3, {15, 15, 15, 15, 15}, 0x03fffff1},
        LocationCase{"bus127", 127, {1}, 0x7f100001},
        LocationCase{"bus128", 128, {1}, 0}, LocationCase{"port16", 1, {16}, 0},
        LocationCase{"six_ports", 1, {1, 1, 1, 1, 1, 1}, 0},
        LocationCase{"seven_ports", 1, {1, 2, 3, 4, 5, 6, 7}, 0}),
    [](const testing::TestParamInfo<LocationCase>& p) {
      return std::string(p.param.what);
    });

TEST_P(ExactLocation, FromBusAndPorts) {
  const LocationCase& c = GetParam();
  fake::add(at(c.bus, c.ports));
  const std::vector<Listed> listed = list();
  ASSERT_EQ(listed.size(), 1u);
  if (c.location != 0) {
    EXPECT_EQ(listed[0].location, c.location);
  } else {
    EXPECT_NE(listed[0].location & kHashed, 0u);
    EXPECT_EQ(listed[0].location & 0xfu, 1u);  // channel A
    fake::clear();
    fake::add(at(c.bus, c.ports));
    EXPECT_EQ(list()[0].location, listed[0].location);  // deterministic
  }
}

// Ports 1 and 17 of one hub, and two adapters six hubs deep (seven ports,
// differing in the last only): two adapters, two locations, both opened.
TEST_F(FakeBusTest, AdaptersThatUsedToShareALocationGetTwo) {
  const std::vector<std::vector<std::uint8_t>> pairs[] = {
      {{4, 1}, {4, 17}},
      {{1, 2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6, 2}},
      {{1, 2, 3, 4, 5, 1}, {1, 2, 3, 4, 5, 2}}};
  for (const auto& pair : pairs) {
    fake::clear();
    fake::add(at(1, pair[0]));
    fake::add(at(1, pair[1]));
    const std::vector<Listed> listed = list();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_NE(listed[0].location, listed[1].location);
    const std::uint32_t first = open_and_init(listed[0]);
    const std::uint32_t second = open_and_init(listed[1]);
    EXPECT_NE(first, second);
    EXPECT_FALSE(writes_to(0, 0).empty());
    EXPECT_FALSE(writes_to(1, 0).empty());
    for (const std::uint32_t h : handles_) EXPECT_EQ(ftcspi_close(h), 0u);
    handles_.clear();
  }
}

// Two sockets whose hashes collide: both listed; the one first in port-path
// order keeps its hash, the other takes the next; each opens its own.
TEST_F(FakeBusTest, CollidingHashesAreToldApartInPortPathOrder) {
  std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> seen;
  std::vector<std::uint8_t> a;
  std::vector<std::uint8_t> b;
  for (std::uint32_t n = 0; a.empty(); ++n) {
    ASSERT_LT(n, 2000000u) << "no colliding pair found";
    FoundDevice d;
    d.bus = 1;
    d.depth = 7;
    std::uint32_t v = n;
    for (int i = 0; i < 7; ++i, v /= 15)
      d.ports[i] = static_cast<std::uint8_t>(1 + v % 15);
    const std::vector<std::uint8_t> path(d.ports, d.ports + 7);
    const auto [it, fresh] = seen.emplace(natural_location(d, 'A'), path);
    if (!fresh) {
      a = std::min(it->second, path);
      b = std::max(it->second, path);
    }
  }
  fake::add(at(1, b));  // enumerated first, later in port-path order
  fake::add(at(1, a));
  FoundDevice first;
  first.bus = 1;
  first.depth = 7;
  std::copy(a.begin(), a.end(), first.ports);
  const std::uint32_t hash = natural_location(first, 'A');
  const std::vector<Listed> listed = list();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].location, hash);  // a
  EXPECT_EQ(listed[1].location, hash + 0x10);
  EXPECT_NE(open_and_init(listed[0]), 0u);
  EXPECT_FALSE(writes_to(1, 0).empty());
  EXPECT_TRUE(writes_to(0, 0).empty());
  EXPECT_NE(open_and_init(listed[1]), 0u);
  EXPECT_FALSE(writes_to(0, 0).empty());
}

// Today's entries first (0403:6010 and 0403:6014, channel A, in port
// order), then FT4232Hs, then adapters at added IDs; channel B of the chips
// with MPSSE on it after every channel A.
TEST_F(FakeBusTest, ListingOrderKeepsTodaysIndices) {
  setenv("VRX5120_FTDI_IDS", "1234:abcd", 1);
  DeviceInfo quad = at(1, {1}, Chip::kFt4232h, 0x6011);
  quad.name = "Quad RS232-HS";
  fake::add(quad);
  DeviceInfo custom = at(1, {3}, Chip::kFt2232h, 0xabcd);
  custom.vendor = 0x1234;
  custom.name = "Bench";
  fake::add(custom);
  DeviceInfo dual_hs = at(1, {4}, Chip::kFt2232h);
  dual_hs.name = "Dual RS232-HS";
  fake::add(dual_hs);
  fake::add(at(1, {2, 3}));  // FT2232D: one MPSSE, on channel A
  DeviceInfo single = at(2, {1}, Chip::kFt232h, 0x6014);
  single.name = "Single RS232-HS";
  fake::add(single);
  const std::vector<Listed> listed = list();
  std::vector<std::string> names;
  for (const Listed& l : listed) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Dual RS232 A", "Dual RS232-HS A", "Single RS232-HS A",
                       "Quad RS232-HS A", "Bench A", "Dual RS232-HS B",
                       "Quad RS232-HS B", "Bench B"}));
  ASSERT_EQ(listed.size(), 8u);
  EXPECT_EQ(listed[0].location, 0x01230001u);
  EXPECT_EQ(listed[1].location, 0x01400001u);
  EXPECT_EQ(listed[5].location, 0x01400002u);  // channel B: 2
  EXPECT_EQ(listed[6].location, 0x01100002u);
}

TEST_F(FakeBusTest, AddedIdsAreSearchedAfterFtdisOwn) {
  const auto ids = [](const char* extra) {
    std::vector<std::string> out;
    for (const UsbId id : searched_ids(extra)) {
      char text[16];
      std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
      out.push_back(text);
    }
    return out;
  };
  const std::vector<std::string> own = {"0403:6010", "0403:6014", "0403:6011"};
  EXPECT_EQ(ids(nullptr), own);
  EXPECT_EQ(ids(""), own);
  std::vector<std::string> more = own;
  more.insert(more.end(), {"1234:abcd", "0403:6001"});
  // Spaces allowed; FTDI's own, repeats and malformed entries skipped.
  EXPECT_EQ(ids("1234:ABCD, 0403:6010,403:6001,1234:abcd,x:1,12345:1,:1,1:"),
            more);
}

// An adapter at an added ID whose chip has no MPSSE is not listed.
TEST_F(FakeBusTest, AddedIdWithoutMpsseIsNotListed) {
  setenv("VRX5120_FTDI_IDS", "1234:0001", 1);
  DeviceInfo other = at(1, {5}, Chip::kFt232r, 0x0001);
  other.vendor = 0x1234;
  fake::add(other);
  EXPECT_TRUE(list().empty());
}

TEST_F(FakeBusTest, ListingOpensDetachesAndResetsNothing) {
  fake::add(at(1, {2, 3}));
  fake::add(at(1, {4}, Chip::kFt2232h));
  fake::add(at(1, {5}, Chip::kFt4232h, 0x6011));
  const std::vector<Listed> listed = list();
  ASSERT_EQ(listed.size(), 5u);
  std::string name = listed[3].name;
  std::uint32_t handle = 0;
  // A wrong location is refused before anything is opened.
  EXPECT_EQ(ftcspi_open_ex(name.data(), listed[0].location, &handle), 26u);
  EXPECT_EQ(fake::stats().opens, 0u);
  EXPECT_EQ(fake::stats().resets, 0u);
  EXPECT_TRUE(fake::stats().writes.empty());
  for (std::size_t d = 0; d < 3; ++d)
    for (int c = 0; c < 2; ++c) EXPECT_TRUE(fake::serial_driver_bound(d, c));
}

}  // namespace
}  // namespace vrx::ftdi::test
