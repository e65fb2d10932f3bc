// FTCSPI's device functions on the simulated adapters, bound by the names
// that this platform's FTCSPI exports them under, as the tool binds them.
#include "spi/ftcspi_devices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"
#include "support/dynamic_library.h"
#include "support/sim_test.h"
#include "support/write_reg_records.h"

namespace vrxtest {
namespace {

// The order of the names matters: SetUp binds them by index, 0 to 6, to function types that the
// compiler cannot check against the names.
constexpr const char* kNames[] = FTCSPI_DEVICE_NAMES;

struct Devices {
  ftcspi_get_num_devices_fn count;
  ftcspi_get_device_name_loc_id_fn name_loc_id;
  ftcspi_open_ex_fn open_ex;
  ftcspi_init_device_fn init;
  ftcspi_get_clock_fn clock;
  ftcspi_close_fn close;
  ftcspi_get_error_code_string_fn error_text;
};

class DeviceTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test calls through a null
  // pointer. The adapter list and handle mode are set again for each test, because the simulator's
  // state is not part of the fixture.
  void SetUp() override {
    ASSERT_TRUE(module_.loaded()) << module_.error();
    d_.count = module_.function<ftcspi_get_num_devices_fn>(kNames[0]);
    d_.name_loc_id =
        module_.function<ftcspi_get_device_name_loc_id_fn>(kNames[1]);
    d_.open_ex = module_.function<ftcspi_open_ex_fn>(kNames[2]);
    d_.init = module_.function<ftcspi_init_device_fn>(kNames[3]);
    d_.clock = module_.function<ftcspi_get_clock_fn>(kNames[4]);
    d_.close = module_.function<ftcspi_close_fn>(kNames[5]);
    d_.error_text =
        module_.function<ftcspi_get_error_code_string_fn>(kNames[6]);
    for (const char* name : kNames)
      ASSERT_NE(module_.address(name), nullptr) << name;
    ASSERT_EQ(vrxsim_set_adapters("1"), 0);
    vrxsim_strict_handles(0);
    vrxsim_reset();
  }
  // Puts back the default adapter and lenient handles, so that a test's settings do not reach
  // later tests in the same process. GoogleTest runs this even after a fatal failure in the test
  // body.
  void TearDown() override {
    vrxsim_strict_handles(0);
    vrxsim_set_adapters("1");
  }

  std::uint32_t open(const std::string& name, std::uint32_t location,
                     std::uint32_t* handle) {
    // open_ex takes a non-const char*, so it gets a writable copy, which lives until the call
    // returns.
    std::string copy = name;
    return d_.open_ex(copy.data(), location, handle);
  }

  std::vector<vrxsim_device_call> device_calls() {
    std::vector<vrxsim_device_call> calls(vrxsim_device_call_count());
    for (std::uint32_t i = 0; i < calls.size(); ++i)
      vrxsim_get_device_call(i, &calls[i]);
    return calls;
  }

  // Declared before d_, whose pointers lead into this library and may be used only while it is
  // loaded.
  DynamicLibrary module_{FTCSPI_LIBRARY_PATH};
  Devices d_{};
};

TEST_F(DeviceTest, OneAdapterIsListedByDefault) {
  std::uint32_t count = 99;
  ASSERT_EQ(d_.count(&count), 0u);
  EXPECT_EQ(count, 1u);
  char name[64] = {};
  std::uint32_t location = 0;
  ASSERT_EQ(d_.name_loc_id(0, name, sizeof name, &location), 0u);
  EXPECT_STREQ(name, VRXSIM_DEFAULT_ADAPTER_NAME);
  EXPECT_EQ(location, VRXSIM_DEFAULT_ADAPTER_LOCATION);

  // The name and its NUL must fit.
  char small[sizeof VRXSIM_DEFAULT_ADAPTER_NAME - 1] = {};
  EXPECT_EQ(d_.name_loc_id(0, small, sizeof small, &location), 24u);
  // Index 1 is just past the single adapter and gives 22. A null name buffer gives 23, a status
  // different from that of a buffer that is too small.
  EXPECT_EQ(d_.name_loc_id(1, name, sizeof name, &location), 22u);
  EXPECT_EQ(d_.name_loc_id(0, nullptr, sizeof name, &location), 23u);
}

TEST_F(DeviceTest, OpenInitCloseAreLoggedAndHandlesEndWithClose) {
  std::uint32_t handle = 0;
  ASSERT_EQ(open(VRXSIM_DEFAULT_ADAPTER_NAME, 0x101, &handle), 0u);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(vrxsim_open_count(), 1u);
  std::uint32_t again = 0;
  EXPECT_EQ(open(VRXSIM_DEFAULT_ADAPTER_NAME, 0x101, &again), 0u);
  EXPECT_EQ(again, handle) << "an adapter open here gives its handle again";

  EXPECT_EQ(d_.init(handle, 5), 0u);
  EXPECT_EQ(d_.init(handle, FTCSPI_MAX_CLOCK_DIVISOR + 1), 33u);
  EXPECT_EQ(d_.close(handle), 0u);
  EXPECT_EQ(vrxsim_open_count(), 0u);
  // A closed handle gives status 1 for a second close and for init, and so does handle 0.
  EXPECT_EQ(d_.close(handle), 1u);
  EXPECT_EQ(d_.init(handle, 5), 1u);
  EXPECT_EQ(d_.init(0, 5), 1u);

  std::uint32_t next = 0;
  ASSERT_EQ(open(VRXSIM_DEFAULT_ADAPTER_NAME, 0x101, &next), 0u);
  EXPECT_NE(next, handle) << "handles are not reused";
  EXPECT_EQ(d_.close(next), 0u);

  const auto calls = device_calls();
  // The ten entries are two opens, two inits, two closes, two more inits, then an open and a
  // close. Refused calls are logged with their status, and the close at index 4 carries the
  // adapter's location although the caller passed only a handle.
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[0].kind, VRXSIM_DEVICE_OPEN);
  EXPECT_STREQ(calls[0].name, VRXSIM_DEFAULT_ADAPTER_NAME);
  EXPECT_EQ(calls[0].location, 0x101u);
  EXPECT_EQ(calls[0].handle, handle);
  EXPECT_EQ(calls[2].kind, VRXSIM_DEVICE_INIT);
  EXPECT_EQ(calls[2].divisor, 5u);
  EXPECT_EQ(calls[3].status, 33u);
  EXPECT_EQ(calls[4].kind, VRXSIM_DEVICE_CLOSE);
  EXPECT_EQ(calls[4].location, 0x101u);
  EXPECT_EQ(calls[5].status, 1u);
}

struct OpenCase {
  const char* what;
  const char* adapters;
  const char* name;
  std::uint32_t location;
  std::uint32_t status;
  // Number of adapters still listed after the failed open. It is lower than before only where the
  // adapter vanishes during the attempt.
  std::uint32_t listed_after;
};

class OpenFailure : public DeviceTest,
                    public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFailure, GivesFtcspisStatusAndNoHandle) {
  const OpenCase& c = GetParam();
  ASSERT_EQ(vrxsim_set_adapters(c.adapters), 0);
  std::uint32_t handle = 0;
  EXPECT_EQ(open(c.name, c.location, &handle), c.status);
  // The handle was set to 0 beforehand, so this shows that a failed open does not store one.
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(vrxsim_open_count(), 0u);
  std::uint32_t count = 0;
  ASSERT_EQ(d_.count(&count), 0u);
  EXPECT_EQ(count, c.listed_after);
  const auto calls = device_calls();
  // Only the open is in the log; asking for the number of adapters adds no entry.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].status, c.status);
}

// The status depends on what is left in the list: 2 if it is empty, 25 if no adapter has the name,
// 26 if the name exists at another location, 27 if the adapter is busy. An adapter unplugged by
// the open therefore gives 2 when it was the last one and 25 when another remains.
const OpenCase kOpenCases[] = {
    {"no_adapter", "none", "A", 1, 2, 0},
    {"unknown_name", "A@1,B@2", "C", 1, 25, 2},
    {"name_at_another_location", "A@1,B@2", "B", 1, 26, 2},
    {"in_use", "A@1,B@2!busy", "B", 2, 27, 2},
    {"unplugged_last_adapter", "A@1!unplugs", "A", 1, 2, 0},
    {"unplugged_beside_another", "A@1,B@2!unplugs", "B", 2, 25, 1},
};
INSTANTIATE_TEST_SUITE_P(Sim, OpenFailure, testing::ValuesIn(kOpenCases),
                         CaseName{});

#ifdef _WIN32
// FTCSPI.dll's open without a name: only when exactly one adapter is listed.
TEST_F(DeviceTest, OpenWithoutANameTakesTheOnlyAdapter) {
  const auto open_only = module_.function<decltype(&SPI_Open)>("SPI_Open");
  ASSERT_NE(open_only, nullptr);
  // Two listed adapters give 28, a status of its own, since the choice would be ambiguous. An
  // adapter that unplugs during the open counts as none.
  const struct {
    const char* adapters;
    std::uint32_t status;
  } cases[] = {{"none", 2}, {"A@1,B@2", 28}, {"A@1!unplugs", 2}};
  for (const auto& c : cases) {
    ASSERT_EQ(vrxsim_set_adapters(c.adapters), 0) << c.adapters;
    std::uint32_t handle = 0;
    EXPECT_EQ(open_only(&handle), c.status) << c.adapters;
    EXPECT_EQ(handle, 0u) << c.adapters;
    EXPECT_EQ(vrxsim_open_count(), 0u) << c.adapters;
  }

  ASSERT_EQ(vrxsim_set_adapters("B@2"), 0);
  std::uint32_t handle = 0;
  ASSERT_EQ(open_only(&handle), 0u);
  EXPECT_NE(handle, 0u);
  std::uint32_t again = 0;
  EXPECT_EQ(open("B", 2, &again), 0u);
  EXPECT_EQ(again, handle) << "the same adapter, the same handle";
  EXPECT_EQ(d_.close(handle), 0u);
}
#endif

// The nosync adapter opens normally and fails only at init, with 21. Its handle stays valid and
// still has to be closed.
TEST_F(DeviceTest, InitialisationCanBeMadeToFail) {
  ASSERT_EQ(vrxsim_set_adapters("A@1!nosync"), 0);
  std::uint32_t handle = 0;
  ASSERT_EQ(open("A", 1, &handle), 0u);
  EXPECT_EQ(d_.init(handle, 0), 21u);
  EXPECT_EQ(d_.close(handle), 0u);
}

// The clock is 12 MHz / (2 x (divisor + 1)), rounded down: 59 gives 12000000 / 120 = 100000, and
// 65535 gives 12000000 / 131072 = 91.55, so 91. A divisor of 65536 is refused with 33 and leaves
// the output as it was.
TEST_F(DeviceTest, ClockOfEachDivisorFromTwelveMegahertz) {
  const struct {
    std::uint32_t divisor, hz;
  } cases[] = {{0, 6'000'000}, {1, 3'000'000}, {2, 2'000'000},
               {5, 1'000'000}, {59, 100'000},  {65535, 91}};
  for (const auto& c : cases) {
    std::uint32_t hz = 0;
    EXPECT_EQ(d_.clock(c.divisor, &hz), 0u) << c.divisor;
    EXPECT_EQ(hz, c.hz) << c.divisor;
  }
  std::uint32_t hz = 7;
  EXPECT_EQ(d_.clock(65536, &hz), 33u);
  EXPECT_EQ(hz, 7u);
}

TEST_F(DeviceTest, RegistersStayWithTheAdapterAcrossHandles) {
  ASSERT_EQ(vrxsim_set_adapters("A@1,B@2"), 0);
  std::uint32_t a = 0, b = 0;
  ASSERT_EQ(open("A", 1, &a), 0u);
  ASSERT_EQ(open("B", 2, &b), 0u);
  ASSERT_EQ(d_.init(a, 5), 0u);
  STTXCFG txcfg{1, 0, 1, 4, 3};
  OUTTXCFG out{};
  ASSERT_EQ(TXCFG(a, &txcfg, &out), 0);
  ASSERT_EQ(d_.close(a), 0u);
  // This open gives the adapter a new handle, yet the 0xb3 written through the old one must still
  // be there, while the other adapter's register stays 0.
  ASSERT_EQ(open("A", 1, &a), 0u);

  std::uint8_t registers[VRXSIM_REGISTERS] = {};
  vrxsim_get_registers(a, registers);
  EXPECT_EQ(registers[0x01], 0xb3);
  vrxsim_get_registers(b, registers);
  EXPECT_EQ(registers[0x01], 0x00);
  ASSERT_EQ(vrxsim_get_adapter_registers(0, registers), 0);
  EXPECT_EQ(registers[0x01], 0xb3);
  // The index counts the listed adapters from 0, so with two of them 2 is the first one out of
  // range.
  EXPECT_EQ(vrxsim_get_adapter_registers(2, registers), -1);
  d_.close(a);
  d_.close(b);
}

TEST_F(DeviceTest, StrictHandlesRefuseTransfersOnHandlesNotOpen) {
  vrxsim_strict_handles(1);
  STTXCFG txcfg{1, 0, 1, 4, 3};
  OUTTXCFG out{};
  EXPECT_EQ(TXCFG(0x1234, &txcfg, &out), 1);
  readVRX_5120 value{};
  EXPECT_EQ(read_reg(0x1234, 0x01, &value, 0, nullptr), 1);

  std::uint32_t handle = 0;
  ASSERT_EQ(open(VRXSIM_DEFAULT_ADAPTER_NAME, 0x101, &handle), 0u);
  ASSERT_EQ(d_.init(handle, 5), 0u);
  EXPECT_EQ(TXCFG(handle, &txcfg, &out), 0);
  ASSERT_EQ(d_.close(handle), 0u);
  EXPECT_EQ(TXCFG(handle, &txcfg, &out), 1) << "closed";

  std::uint8_t registers[VRXSIM_REGISTERS] = {};
  // The refused write must not have created any register contents under the handle that was never
  // opened.
  vrxsim_get_registers(0x1234, registers);
  EXPECT_EQ(registers[0x01], 0x00);
  ASSERT_EQ(vrxsim_get_adapter_registers(0, registers), 0);
  EXPECT_EQ(registers[0x01], 0xb3);
  // Refused transfers are counted too: two on the unknown handle, one that succeeds and one after
  // the close.
  EXPECT_EQ(vrxsim_call_count(), 4u);
}

TEST_F(DeviceTest,
       PrivateHandlesAreTakenWithStrictHandlesAndKeepTheirOwnRegisters) {
  vrxsim_strict_handles(1);
  const std::uint32_t first = vrxsim_private_handle();
  const std::uint32_t second = vrxsim_private_handle();
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  STTXCFG txcfg{1, 0, 1, 4, 3};
  OUTTXCFG out{};
  // No open or init is needed for a private handle, even while strict handles refuse 0x1234.
  EXPECT_EQ(TXCFG(first, &txcfg, &out), 0);
  EXPECT_EQ(TXCFG(0x1234, &txcfg, &out), 1) << "other handles stay strict";
  readVRX_5120 value{};
  EXPECT_EQ(read_reg(second, 0x01, &value, 0, nullptr), 0);
  EXPECT_EQ(value.value, 0x00) << "a register file of its own";
  EXPECT_EQ(read_reg(first, 0x01, &value, 0, nullptr), 0);
  EXPECT_EQ(value.value, 0xb3);

  std::uint32_t handle = 0;
  ASSERT_EQ(open(VRXSIM_DEFAULT_ADAPTER_NAME, 0x101, &handle), 0u);
  EXPECT_NE(handle, first);
  EXPECT_NE(handle, second);
  EXPECT_EQ(d_.close(first), 1u) << "no adapter's handle: nothing to close";
  ASSERT_EQ(d_.close(handle), 0u);
  std::uint8_t registers[VRXSIM_REGISTERS] = {};
  ASSERT_EQ(vrxsim_get_adapter_registers(0, registers), 0);
  // The write through the first private handle must not show up in the adapter's registers, even
  // though the adapter was opened in the meantime.
  EXPECT_EQ(registers[0x01], 0x00);
}

// A close from another thread while write_reg is between its transfers:
// nothing after it reaches the adapter, whose registers then hold exactly
// what the transfers before the close wrote.
TEST_F(DeviceTest, CloseFromAnotherThreadStopsTransfersToTheAdapter) {
  vrxsim_strict_handles(1);
  std::uint32_t handle = 0;
  ASSERT_EQ(open(VRXSIM_DEFAULT_ADAPTER_NAME, 0x101, &handle), 0u);
  ASSERT_EQ(d_.init(handle, 5), 0u);
  WriteRegRecords records;
  // -1 is neither of the two accepted results. The writer thread stores the real one, and it may
  // be read only after join.
  std::int32_t result = -1;
  std::thread writer([&] { result = records.send(write_reg, handle); });
  while (vrxsim_call_count() < 3) std::this_thread::yield();
  // The loop above waits for three transfers, so the close normally falls into one of write_reg's
  // settling waits, with later transfers still to come.
  EXPECT_EQ(d_.close(handle), 0u);
  writer.join();

  // Rebuilds the registers from the accepted transfers. A run goes to descending addresses
  // starting at the low five bits of the control byte: 0x4b with three bytes fills registers 0x0b,
  // 0x0a and 0x09.
  std::uint8_t sent[VRXSIM_REGISTERS] = {};
  bool refused = false;
  for (const vrxsim_call& call : sim_calls()) {
    if (call.status != 0) {
      EXPECT_EQ(call.status, 1u);
      refused = true;
      continue;
    }
    EXPECT_FALSE(refused) << "a transfer went through after one was refused";
    for (std::uint32_t i = 0; i < call.data_bytes; ++i)
      sent[(call.control_byte - i) & 0x1f] = call.data[i];
  }
  // If the writer happened to finish before the close, nothing was refused and the result is 0.
  // Both outcomes are accepted, so the test does not depend on thread timing.
  EXPECT_EQ(result, refused ? 1 : 0);
  std::uint8_t registers[VRXSIM_REGISTERS] = {};
  ASSERT_EQ(vrxsim_get_adapter_registers(0, registers), 0);
  for (std::size_t r = 0; r < VRXSIM_REGISTERS; ++r)
    EXPECT_EQ(registers[r], sent[r]) << "register " << r;
}

TEST_F(DeviceTest, AdapterLists) {
  const struct {
    const char* adapters;
    std::int32_t result;
    std::uint32_t count;
  } cases[] = {{"3", 0, 3},        {"none", 0, 0},
               {"", 0, 0},         {" Bench A@0x1011 , X@7!busy!nosync", 0, 2},
               {"A", -1, 0},       {"A@", -1, 0},
               {"A@x1", -1, 0},    {"@1", -1, 0},
               {"A@1,B@1", -1, 0}, {"A@1!fly", -1, 0},
               {"65", -1, 0},      {"A@0x100000000", -1, 0}};
  for (const auto& c : cases) {
    // Each case starts from four adapters, a count that no accepted case gives, so a refused list
    // is seen to leave the previous one in place.
    ASSERT_EQ(vrxsim_set_adapters("A@5,B@6,C@7,D@8"), 0);
    EXPECT_EQ(vrxsim_set_adapters(c.adapters), c.result) << c.adapters;
    EXPECT_EQ(vrxsim_adapter_count(), c.result == 0 ? c.count : 4u)
        << c.adapters;
  }
  ASSERT_EQ(vrxsim_set_adapters("3"), 0);
  char name[64] = {};
  std::uint32_t location = 0;
  ASSERT_EQ(d_.name_loc_id(2, name, sizeof name, &location), 0u);
  // Adapters made from a plain count have different locations; the one at index 2 is at 0x301.
  EXPECT_EQ(location, 0x301u);
  ASSERT_EQ(vrxsim_set_adapters(" Bench A@0x1011 ,X@7"), 0);
  ASSERT_EQ(d_.name_loc_id(0, name, sizeof name, &location), 0u);
  EXPECT_STREQ(name, "Bench A");
  EXPECT_EQ(location, 0x1011u);
}

TEST_F(DeviceTest, StatusTexts) {
  char en[] = "EN";
  char de[] = "DE";
  char text[64] = {};
  // FTCSPI has texts for 0..5 and 20..65 only: the USB driver's 6..19 and
  // any other number give the unknown text with the number, and 65.
  struct Case {
    std::uint32_t status;
    std::uint32_t result;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "Success"},
      {2, 0, "Device not found"},
      {5, 0, "Insufficient resources"},
      {6, 65, "unknown status code 6"},
      {7, 65, "unknown status code 7"},
      {19, 65, "unknown status code 19"},
      {20, 0, "Failed to complete command"},
      {27, 0, "Device in use"},
      {65, 0, "Invalid status code"},
      {66, 65, "unknown status code 66"},
      {1000, 65, "unknown status code 1000"},
      {0xFFFFFFFFu, 65, "unknown status code 4294967295"},
  };
  for (const Case& c : cases) {
    // The filler leaves no NUL in the buffer, so the comparison fails if the text or its
    // terminator was not written.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(d_.error_text(en, c.status, text, sizeof text), c.result)
        << c.status;
    EXPECT_STREQ(text, c.text) << c.status;
  }
  // The unknown text too needs room for its terminator.
  EXPECT_EQ(d_.error_text(en, 66, text, 22), 63u);
  EXPECT_EQ(d_.error_text(en, 66, text, 23), 65u);
  EXPECT_EQ(d_.error_text(de, 2, text, sizeof text), 64u);
  // "Device not found" has 16 characters and needs 17 bytes with its terminator, so 16 gives 63.
  // The other refusals have their own statuses: 64 for the language DE, 61 for a null language and
  // 62 for a null buffer.
  EXPECT_EQ(d_.error_text(en, 2, text, 16), 63u);
  EXPECT_EQ(d_.error_text(nullptr, 2, text, sizeof text), 61u);
  EXPECT_EQ(d_.error_text(en, 2, nullptr, sizeof text), 62u);
}

}  // namespace
}  // namespace vrxtest
