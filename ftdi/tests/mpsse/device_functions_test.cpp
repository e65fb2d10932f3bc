// Listing, opening and closing adapters, and status texts with the reason
// USB gave.
#include <string>

#include "ftdi/tests/model_fixture.h"
#include "ftdi/tests/status_text.h"

namespace vrx::ftdi::test {
namespace {

class DeviceFunctions : public testing::Test {
 protected:
  void SetUp() override {
    bus().clear();
    bus().add_adapter("Dual RS232", 0x01200001, false);
    bus().add_adapter("Bench", 0x01300001, true);
  }
  char name_[16] = "Dual RS232 A";
  std::uint32_t handle_ = 0;
};

TEST_F(DeviceFunctions, ListsNamesAndLocations) {
  std::uint32_t count = 0;
  ASSERT_EQ(ftcspi_get_num_devices(&count), 0u);
  EXPECT_EQ(count, 2u);
  char name[32] = {};
  std::uint32_t location = 0;
  ASSERT_EQ(ftcspi_get_device_name_loc_id(1, name, sizeof name, &location), 0u);
  EXPECT_EQ(std::string(name), "Bench A");
  EXPECT_EQ(location, 0x01300001u);
  EXPECT_EQ(ftcspi_get_device_name_loc_id(2, name, sizeof name, &location),
            22u);
  EXPECT_EQ(ftcspi_get_device_name_loc_id(0, nullptr, 32, &location), 23u);
  // "Dual RS232 A" is 12 characters: 12 bytes leave no room for the NUL.
  EXPECT_EQ(ftcspi_get_device_name_loc_id(0, name, 12, &location), 24u);
  EXPECT_EQ(ftcspi_get_device_name_loc_id(0, name, 13, &location), 0u);
}

TEST_F(DeviceFunctions, OpeningChecksNameThenLocation) {
  char unknown[] = "Dual RS232 B";
  EXPECT_EQ(ftcspi_open_ex(unknown, 0x01200001, &handle_), 25u);
  EXPECT_EQ(ftcspi_open_ex(name_, 0x01300001, &handle_), 26u);
  EXPECT_EQ(ftcspi_open_ex(nullptr, 0x01200001, &handle_), 23u);
  EXPECT_EQ(handle_, 0u);
  bus().clear();
  EXPECT_EQ(ftcspi_open_ex(name_, 0x01200001, &handle_), 2u);
  std::uint32_t count = 5;
  EXPECT_EQ(ftcspi_get_num_devices(&count), 0u);
  EXPECT_EQ(count, 0u);
}

TEST_F(DeviceFunctions, OpenTwiceGivesTheSameHandleCloseEndsIt) {
  ASSERT_EQ(ftcspi_open_ex(name_, 0x01200001, &handle_), 0u);
  EXPECT_NE(handle_, 0u);
  std::uint32_t again = 0;
  ASSERT_EQ(ftcspi_open_ex(name_, 0x01200001, &again), 0u);
  EXPECT_EQ(again, handle_);
  EXPECT_EQ(ftcspi_close(handle_), 0u);
  EXPECT_EQ(ftcspi_close(handle_), 1u);
  EXPECT_EQ(ftcspi_init_device(handle_, 0), 1u);
  LibraryArguments args;
  EXPECT_EQ(args.write(handle_, 0x01, {0x00}), 1u);
  EXPECT_EQ(args.read(handle_, 0x81), 1u);
  ASSERT_EQ(ftcspi_open_ex(name_, 0x01200001, &again), 0u);
  EXPECT_NE(again, handle_);  // a closed handle is not given out again
  EXPECT_EQ(ftcspi_close(again), 0u);
}

// Before a successful initialisation the channel is no MPSSE engine: a
// transfer is refused with nothing sent, also after a failed one.
TEST_F(DeviceFunctions, TransfersNeedASuccessfulInitialisation) {
  ASSERT_EQ(ftcspi_open_ex(name_, 0x01200001, &handle_), 0u);
  LibraryArguments args;
  const auto refused = [&] {
    const std::size_t operations = bus().log().size();
    EXPECT_EQ(args.write(handle_, 0x01, {0x00}), 3u);
    EXPECT_EQ(args.read(handle_, 0x81), 3u);
    EXPECT_EQ(bus().log().size(), operations) << "nothing goes to USB";
  };
  refused();
  EXPECT_EQ(ftcspi_init_device(handle_, FTCSPI_MAX_CLOCK_DIVISOR + 1), 33u);
  refused();
  bus().fail_operation(3, 4);
  EXPECT_EQ(ftcspi_init_device(handle_, 0), 4u);
  refused();
  ASSERT_EQ(ftcspi_init_device(handle_, 0), 0u);
  EXPECT_EQ(args.write(handle_, 0x01, {0x00}), 0u);
  EXPECT_EQ(ftcspi_close(handle_), 0u);
}

TEST_F(DeviceFunctions, UsbFailuresCarryTheirReason) {
  bus().open_status = 27;
  EXPECT_EQ(ftcspi_open_ex(name_, 0x01200001, &handle_), 27u);
  EXPECT_EQ(status_text(27), "device in use: model: open refused");
  bus().open_status = 0;

  ASSERT_EQ(ftcspi_open_ex(name_, 0x01200001, &handle_), 0u);
  // Kept over calls that succeed, until the next failing call.
  EXPECT_EQ(status_text(27), "device in use: model: open refused");
  bus().fail_operation(3, 4);  // the latency timer
  EXPECT_EQ(ftcspi_init_device(handle_, 0), 4u);
  EXPECT_EQ(status_text(27), "device in use");
  EXPECT_EQ(status_text(4),
            "I/O error: model: injected failure of USB operation 3");
  EXPECT_EQ(ftcspi_close(handle_ + 1), 1u);
  EXPECT_EQ(status_text(4), "I/O error");
  ASSERT_EQ(ftcspi_init_device(handle_, 0), 0u);
  bus().fail_operation(1, 4);
  LibraryArguments args;
  EXPECT_EQ(args.write(handle_, 0x01, {0x00}), 4u);
  EXPECT_EQ(ftcspi_close(handle_), 0u);
  EXPECT_NE(status_text(4).find("injected failure"), std::string::npos);
}

TEST_F(DeviceFunctions, ErrorCodeStrings) {
  char language[] = "EN";
  char other[] = "DE";
  char message[64] = {};
  EXPECT_EQ(status_text(0), "success");
  EXPECT_EQ(status_text(21), "failed to synchronize device MPSSE");
  // FTCSPI has texts for 0..5 and 20..65 only.
  for (const std::uint32_t unknown : {6u, 7u, 19u, 66u, 1000u}) {
    EXPECT_EQ(ftcspi_get_error_code_string(language, unknown, message,
                                           sizeof message),
              65u);
    EXPECT_EQ(std::string(message),
              "unknown status code " + std::to_string(unknown));
  }
  EXPECT_EQ(status_text(5), "insufficient resources");
  EXPECT_EQ(status_text(65), "invalid status code");
  EXPECT_EQ(ftcspi_get_error_code_string(nullptr, 2, message, 64), 61u);
  EXPECT_EQ(ftcspi_get_error_code_string(language, 2, nullptr, 64), 62u);
  EXPECT_EQ(ftcspi_get_error_code_string(other, 2, message, 64), 64u);
  EXPECT_EQ(ftcspi_get_error_code_string(language, 2, message, 16), 63u);
}

TEST_F(DeviceFunctions, ClockFromTheDivisor) {
  std::uint32_t hz = 0;
  EXPECT_EQ(ftcspi_get_clock(0, &hz), 0u);
  EXPECT_EQ(hz, 6000000u);
  EXPECT_EQ(ftcspi_get_clock(65535, &hz), 0u);
  EXPECT_EQ(hz, 91u);
  EXPECT_EQ(ftcspi_get_clock(65536, &hz), 33u);
}

}  // namespace
}  // namespace vrx::ftdi::test
