// The simulated FTCSPI's FT2232H and FT4232H channels (listed, opened and
// typed by the high-speed functions alone), its bus paths, and the refusal
// of transfers on a handle that was never initialised.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"
#include "spi/ftcspi_devices.h"
#include "support/dynamic_library.h"

namespace vrxtest {
namespace {

// Drives the simulated FTCSPI through function pointers looked up by name in the loaded library,
// much as a host would bind it. The fixture starts every test with the same adapter list, strict
// handles and a freshly reset simulator; tests that need other adapters swap the list in their own
// body. The bus path lookup answers from whichever count call, plain or high-speed, ran last. A
// transfer needs a handle that was opened and then initialised with success; otherwise it returns
// 3 and leaves the chip's registers alone.
constexpr const char* kNames[] = FTCSPI_DEVICE_NAMES;
constexpr const char* kHighSpeedNames[] = FTCSPI_HIGH_SPEED_NAMES;
// A high-speed entry becomes two channels: its name with " A" and " B" added, at the given
// location and the next one, so FT2232H at 0x2031 gives 0x2031 and 0x2032. In all that makes one
// plain device and four channels. The type word is taken in either case.
constexpr const char* kAdapters =
    "Bench A@0x10,FT2232H:Dual RS232-HS@0x2031,ft4232h:Quad RS232-HS@0x3041";

struct Channel {
  std::string name;
  std::uint32_t location;
  std::string channel;
  std::uint32_t type;
};

class HighSpeedTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.loaded()) << module_.error();
    count_ = module_.function<ftcspi_get_num_devices_fn>(kNames[0]);
    open_ex_ = module_.function<ftcspi_open_ex_fn>(kNames[2]);
    init_ = module_.function<ftcspi_init_device_fn>(kNames[3]);
    close_ = module_.function<ftcspi_close_fn>(kNames[5]);
    hs_count_ = module_.function<ftcspi_get_num_hi_speed_devices_fn>(
        kHighSpeedNames[0]);
    hs_name_ =
        module_.function<ftcspi_get_hi_speed_device_name_loc_id_channel_fn>(
            kHighSpeedNames[1]);
    hs_open_ =
        module_.function<ftcspi_open_hi_speed_device_fn>(kHighSpeedNames[2]);
    hs_type_ = module_.function<ftcspi_get_hi_speed_device_type_fn>(
        kHighSpeedNames[3]);
    hs_clock_ = module_.function<ftcspi_get_hi_speed_device_clock_fn>(
        kHighSpeedNames[4]);
    bus_path_ =
        module_.function<vrx5120_get_device_bus_path_fn>(VRX5120_BUS_PATH_NAME);
    for (const char* name : kHighSpeedNames)
      ASSERT_NE(module_.address(name), nullptr) << name;
    ASSERT_NE(bus_path_, nullptr);
    ASSERT_EQ(vrxsim_set_adapters(kAdapters), 0);
    vrxsim_strict_handles(1);
    vrxsim_reset();
  }
  // The adapter list and the strict flag belong to the simulator, not to the fixture object, so
  // they would carry over into the next test in the process.
  void TearDown() override {
    vrxsim_strict_handles(0);
    vrxsim_set_adapters("1");
  }

  // hs_open_ takes writable strings and upper-cases the channel in place, so it gets copies and
  // the callers can pass literals.
  std::uint32_t open_channel(const std::string& name, std::uint32_t location,
                             std::string channel, std::uint32_t* handle) {
    std::string copy = name;
    return hs_open_(copy.data(), location, channel.data(), handle);
  }
  // Folds path and status into one string, so a single comparison covers both outcomes: "sim-0x10"
  // on success, "status 22" for an index past the end.
  std::string bus_path(std::uint32_t index) {
    char path[64] = {};
    const std::uint32_t status = bus_path_(index, path, sizeof path);
    return status == 0 ? std::string(path) : "status " + std::to_string(status);
  }

  DynamicLibrary module_{FTCSPI_LIBRARY_PATH};
  ftcspi_get_num_devices_fn count_ = nullptr;
  ftcspi_open_ex_fn open_ex_ = nullptr;
  ftcspi_init_device_fn init_ = nullptr;
  ftcspi_close_fn close_ = nullptr;
  ftcspi_get_num_hi_speed_devices_fn hs_count_ = nullptr;
  ftcspi_get_hi_speed_device_name_loc_id_channel_fn hs_name_ = nullptr;
  ftcspi_open_hi_speed_device_fn hs_open_ = nullptr;
  ftcspi_get_hi_speed_device_type_fn hs_type_ = nullptr;
  ftcspi_get_hi_speed_device_clock_fn hs_clock_ = nullptr;
  vrx5120_get_device_bus_path_fn bus_path_ = nullptr;
};

TEST_F(HighSpeedTest, ChannelsAreListedByTheHighSpeedFunctionsAlone) {
  std::uint32_t count = 0;
  ASSERT_EQ(count_(&count), 0u);
  EXPECT_EQ(count, 1u) << "SPI_GetNumDevices leaves them out";
  ASSERT_EQ(hs_count_(&count), 0u);
  // Fatal, because the loop below uses count to index the four expected rows.
  ASSERT_EQ(count, 4u);
  const std::vector<Channel> expected = {{"Dual RS232-HS A", 0x2031, "A", 1},
                                         {"Dual RS232-HS B", 0x2032, "B", 1},
                                         {"Quad RS232-HS A", 0x3041, "A", 2},
                                         {"Quad RS232-HS B", 0x3042, "B", 2}};
  for (std::uint32_t i = 0; i < count; ++i) {
    char name[64] = {}, channel[5] = {};
    std::uint32_t location = 0, type = 0;
    ASSERT_EQ(hs_name_(i, name, sizeof name, &location, channel, sizeof channel,
                       &type),
              0u);
    EXPECT_EQ(name, expected[i].name);
    EXPECT_EQ(location, expected[i].location);
    EXPECT_EQ(channel, expected[i].channel);
    EXPECT_EQ(type, expected[i].type);
  }
}

TEST_F(HighSpeedTest, ListingStatuses) {
  char name[64] = {}, channel[5] = {};
  std::uint32_t location = 0, type = 0;
  struct Case {
    const char* what;
    std::uint32_t index;
    char* name;
    std::uint32_t name_size;
    char* channel;
    std::uint32_t channel_size;
    std::uint32_t status;
  };
  // "Dual RS232-HS A" has 15 characters, so 15 bytes fail with 24 and 16 are just enough. The
  // channel buffer must hold 5 bytes even though the text is one letter. Index 4 is the first one
  // past the four channels 0 to 3.
  const Case cases[] = {
      {"null name", 0, nullptr, 64, channel, 5, 23},
      {"null channel", 0, name, 64, nullptr, 5, 29},
      {"index beyond the list", 4, name, 64, channel, 5, 22},
      {"no room for the name's NUL", 0, name, 15, channel, 5, 24},
      {"channel buffer under 5 bytes", 0, name, 64, channel, 4, 30},
      {"name and NUL just fit", 0, name, 16, channel, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hs_name_(c.index, c.name, c.name_size, &location, c.channel,
                       c.channel_size, &type),
              c.status)
        << c.what;
  ASSERT_EQ(vrxsim_set_adapters("Bench A@0x10"), 0);
  // Starts at 9 to show that the call itself writes the 0. With no channel listed, looking up
  // index 0 then gives 2, not the 22 of an index past a filled list.
  std::uint32_t count = 9;
  ASSERT_EQ(hs_count_(&count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(hs_name_(0, name, 64, &location, channel, 5, &type), 2u);
}

TEST_F(HighSpeedTest, OpeningAChannel) {
  struct Case {
    const char* what;
    const char* name;
    std::uint32_t location;
    const char* channel;
    std::uint32_t status;
  };
  // The last row pairs channel A's name with 0x2032, where channel B sits, and gets 26, while a
  // name that belongs to no channel gets 25.
  const Case cases[] = {
      {"a channel letter in either case", "Dual RS232-HS B", 0x2032, "b", 0},
      {"a channel other than A or B", "Dual RS232-HS A", 0x2031, "C", 31},
      {"a channel with more after it", "Dual RS232-HS A", 0x2031, "AB", 31},
      {"an empty channel", "Dual RS232-HS A", 0x2031, "", 31},
      {"a plain adapter's name", "Bench A", 0x10, "A", 25},
      {"another channel's location", "Dual RS232-HS A", 0x2032, "A", 26},
  };
  for (const Case& c : cases) {
    std::uint32_t handle = 0;
    EXPECT_EQ(open_channel(c.name, c.location, c.channel, &handle), c.status)
        << c.what;
    if (handle != 0) {
      EXPECT_EQ(close_(handle), 0u);
    }
  }
  std::string name = "Dual RS232-HS A";
  std::uint32_t handle = 0;
  EXPECT_EQ(hs_open_(name.data(), 0x2031, nullptr, &handle), 29u);
  EXPECT_EQ(hs_open_(nullptr, 0x2031, name.data(), &handle), 23u);
  char channel[] = "a";
  ASSERT_EQ(hs_open_(name.data(), 0x2031, channel, &handle), 0u);
  EXPECT_STREQ(channel, "A") << "upper-cased in place";
  std::uint32_t again = 0;
  // Opening a channel that is already open succeeds and hands back the same handle, so a single
  // close follows.
  ASSERT_EQ(hs_open_(name.data(), 0x2031, channel, &again), 0u);
  EXPECT_EQ(again, handle);
  std::uint32_t plain = 0;
  EXPECT_EQ(open_ex_(name.data(), 0x2031, &plain), 25u)
      << "SPI_OpenEx knows only the plain adapters";
  EXPECT_EQ(close_(handle), 0u);

  // The !busy mark on the entry covers its channel B too, found at 0x40 + 1.
  ASSERT_EQ(vrxsim_set_adapters("FT2232H:Busy@0x40!busy"), 0);
  EXPECT_EQ(open_channel("Busy B", 0x41, "B", &handle), 27u);
}

TEST_F(HighSpeedTest, TypeClockAndDivideByFive) {
  std::uint32_t dual = 0, quad = 0, bench = 0, type = 9;
  ASSERT_EQ(open_channel("Dual RS232-HS A", 0x2031, "A", &dual), 0u);
  ASSERT_EQ(open_channel("Quad RS232-HS B", 0x3042, "B", &quad), 0u);
  std::string name = "Bench A";
  ASSERT_EQ(open_ex_(name.data(), 0x10, &bench), 0u);
  ASSERT_EQ(hs_type_(dual, &type), 0u);
  EXPECT_EQ(type, 1u);
  ASSERT_EQ(hs_type_(quad, &type), 0u);
  EXPECT_EQ(type, 2u);
  // A refused type query still writes: type held 2 from the quad channel and becomes 0.
  EXPECT_EQ(hs_type_(bench, &type), 1u) << "not a high-speed handle";
  EXPECT_EQ(type, 0u);
  using Switch = __typeof__(&SPI_TurnOnDivideByFiveClockingHiSpeedDevice);
  const auto on = module_.function<Switch>(
      VRX5120_NAME_TEXT(SPI_TurnOnDivideByFiveClockingHiSpeedDevice));
  const auto off = module_.function<Switch>(
      VRX5120_NAME_TEXT(SPI_TurnOffDivideByFiveClockingHiSpeedDevice));
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(on(dual), 0u);
  EXPECT_EQ(off(quad), 0u);
  EXPECT_EQ(on(bench), 1u) << "not a high-speed handle";
  EXPECT_EQ(off(0), 1u);
  for (std::uint32_t handle : {dual, quad, bench})
    EXPECT_EQ(close_(handle), 0u);
  EXPECT_EQ(hs_type_(dual, &type), 1u) << "closed";

  struct Clock {
    std::uint32_t divisor, hz;
  };
  // The clock is 30 MHz / (divisor + 1), rounded down: 29 gives 30,000,000 / 30 = 1,000,000, and
  // 65535 gives 30,000,000 / 65536 = 457.76, so 457.
  for (const Clock c : {Clock{0, 30'000'000}, Clock{1, 15'000'000},
                        Clock{29, 1'000'000}, Clock{65535, 457}}) {
    std::uint32_t hz = 0;
    EXPECT_EQ(hs_clock_(c.divisor, &hz), 0u);
    EXPECT_EQ(hz, c.hz) << c.divisor;
  }
  // The divisor 65536 is refused and hz keeps its 7, unlike the type query, which clears its
  // result on failure.
  std::uint32_t hz = 7;
  EXPECT_EQ(hs_clock_(65536, &hz), 33u);
  EXPECT_EQ(hz, 7u);
}

TEST_F(HighSpeedTest, TransfersNeedASuccessfulInitialisation) {
  ASSERT_EQ(vrxsim_set_adapters(
                "Plain A@0x10,Stuck A@0x20!nosync,FT2232H:Dual RS232-HS@0x30"),
            0);
  std::string plain = "Plain A", stuck = "Stuck A";
  std::uint32_t handles[3] = {};
  ASSERT_EQ(open_ex_(plain.data(), 0x10, &handles[0]), 0u);
  ASSERT_EQ(open_ex_(stuck.data(), 0x20, &handles[1]), 0u);
  ASSERT_EQ(open_channel("Dual RS232-HS A", 0x30, "A", &handles[2]), 0u);
  // Two ways to fail: a divisor one past the maximum, and an adapter marked !nosync. The third
  // handle has not been initialised at all yet, so the loop below covers three different cases.
  EXPECT_EQ(init_(handles[0], FTCSPI_MAX_CLOCK_DIVISOR + 1), 33u);
  EXPECT_EQ(init_(handles[1], 5), 21u);
  STTXCFG txcfg{1, 0, 1, 4, 3};
  OUTTXCFG out{};
  readVRX_5120 value{};
  for (std::uint32_t handle : handles) {
    EXPECT_EQ(TXCFG(handle, &txcfg, &out), 3);
    EXPECT_EQ(read_reg(handle, 0x01, &value, 0, nullptr), 3);
  }
  // Status 3 alone would not show that nothing was sent, so register 0x01, the one TXCFG writes,
  // is read straight from the simulated chips.
  for (std::uint32_t index = 0; index < 3; ++index) {
    std::uint8_t registers[VRXSIM_REGISTERS] = {};
    ASSERT_EQ(vrxsim_get_adapter_registers(index, registers), 0);
    EXPECT_EQ(registers[0x01], 0x00) << "adapter " << index;
  }
  // An earlier failure does not spoil the handle: a later initialisation with a valid divisor
  // makes it usable. The stuck adapter is left out.
  ASSERT_EQ(init_(handles[0], 5), 0u);
  ASSERT_EQ(init_(handles[2], 29), 0u);
  for (std::uint32_t handle : {handles[0], handles[2]}) {
    EXPECT_EQ(TXCFG(handle, &txcfg, &out), 0);
    EXPECT_EQ(read_reg(handle, 0x01, &value, 0, nullptr), 0);
    EXPECT_EQ(value.value, 0xb3);
  }
  // A new handle after a close starts uninitialised again.
  ASSERT_EQ(close_(handles[0]), 0u);
  ASSERT_EQ(open_ex_(plain.data(), 0x10, &handles[0]), 0u);
  EXPECT_EQ(TXCFG(handles[0], &txcfg, &out), 3);
  for (std::uint32_t handle : handles) EXPECT_EQ(close_(handle), 0u);
  EXPECT_EQ(vrxsim_deviation_count(), 0u) << vrxsim_last_deviation();
}

TEST_F(HighSpeedTest, ChannelsOfOneAdapterShareABusPath) {
  ASSERT_EQ(vrxsim_set_adapters("Bench A@0x10,Other A@0x20,"
                                "FT2232H:Dual RS232-HS@0x2031"),
            0);
  std::uint32_t count = 0;
  ASSERT_EQ(count_(&count), 0u);
  // Indexes follow the plain listing made by count_, so index 2 is past its two adapters although
  // a high-speed entry comes next in the list.
  EXPECT_EQ(bus_path(0), "sim-0x10");
  EXPECT_EQ(bus_path(1), "sim-0x20");
  EXPECT_EQ(bus_path(2), "status 22");
  // From here the same indexes mean channels: A and B of the one entry, both with the path of the
  // entry's first location, 0x2031.
  ASSERT_EQ(hs_count_(&count), 0u);
  EXPECT_EQ(bus_path(0), "sim-0x2031") << "the latest count's listing";
  EXPECT_EQ(bus_path(1), "sim-0x2031");
  EXPECT_EQ(bus_path(2), "status 22");
  // "sim-0x2031" needs 11 bytes with its NUL, so 9 are too few.
  char path[9] = {};
  EXPECT_EQ(bus_path_(0, path, sizeof path), 24u) << "no room for the NUL";
  EXPECT_EQ(bus_path_(0, path, 0), 24u);
  EXPECT_EQ(bus_path_(0, nullptr, 64), 23u);
  ASSERT_EQ(vrxsim_set_adapters("Bench A@0x10"), 0);
  ASSERT_EQ(hs_count_(&count), 0u);
  EXPECT_EQ(bus_path(0), "status 2") << "nothing listed";
}

TEST_F(HighSpeedTest, MalformedHighSpeedEntriesAreRefused) {
  // In turn: channel B would need a location past 32 bits; channel B's 0x11 collides with the next
  // adapter; the name is empty; the mark after '!' is unknown; the name is too long.
  for (const char* listing :
       {"FT2232H:Top@0xffffffff", "FT2232H:Dual@0x10,Next A@0x11",
        "FT4232H:@0x10", "FT2232H:Dual@0x10!fast",
        "FT2232H:"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
        "@0x10"}) {
    EXPECT_EQ(vrxsim_set_adapters(listing), -1) << listing;
    // The fixture's one plain adapter and four channels: a refused listing leaves the old one in
    // force.
    EXPECT_EQ(vrxsim_adapter_count(), 5u) << "unchanged";
  }
  // Only those two words make a type: any other text before ':' is a name.
  ASSERT_EQ(vrxsim_set_adapters("FT232H:Single@0x10"), 0);
  std::uint32_t count = 0;
  ASSERT_EQ(count_(&count), 0u);
  EXPECT_EQ(count, 1u);
}

}  // namespace
}  // namespace vrxtest
