/*
 * Gives each test a fresh modelled adapter and checks it again afterwards. SetUpAdapter clears the
 * bus, adds one adapter, finds it by name and location, opens and initialises it, then empties the
 * log and counters, so a test sees only its own traffic.
 */
#pragma once
// One modelled FT2232D (or FT2232H) adapter, opened and initialised through
// the exports, with the USB log cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ftdi/model/model_bus.h"
#include "ftdi/tests/library_arguments.h"
#include "spi/ftcspi_devices.h"

namespace vrx::ftdi::test {

using Bytes = std::vector<std::uint8_t>;
using model::UsbOperation;

inline model::ModelBus& bus() { return model::model_bus(); }

inline constexpr std::uint32_t kLocation = 0x01200001;
inline constexpr std::uint32_t kDivisor = 5;  // 1 MHz

// The USB writes of the log, in order.
inline std::vector<Bytes> writes() {
  std::vector<Bytes> out;
  for (const UsbOperation& op : bus().log())
    if (op.kind == UsbOperation::kWrite) out.push_back(op.bytes);
  return out;
}

class ModelAdapterTest : public testing::Test {
 protected:
  // A test for the high-speed chip overrides this and calls SetUpAdapter(true).
  void SetUp() override { SetUpAdapter(false); }
  void TearDown() override {
    // Zero means that Close() already ran or opening failed, so there is nothing to close. The
    // fault checks follow the close, so they cover its commands too.
    if (handle_ != 0) {
      EXPECT_EQ(ftcspi_close(handle_), 0u);
    }
    EXPECT_EQ(bus().adapter(0).target.faults(), 0u);
    EXPECT_EQ(bus().adapter(0).engine->unmodelled_commands(), 0u);
  }
  void SetUpAdapter(bool high_speed) {
    bus().clear();
    bus().add_adapter(high_speed ? "Dual RS232-HS" : "Dual RS232", kLocation,
                      high_speed);
    char name[64] = {};
    std::uint32_t location = 0;
    ASSERT_EQ(ftcspi_get_device_name_loc_id(0, name, sizeof name, &location),
              0u);
    ASSERT_EQ(ftcspi_open_ex(name, location, &handle_), 0u);
    ASSERT_EQ(ftcspi_init_device(handle_, kDivisor), 0u);
    bus().log().clear();
    bus().counters() = {};
  }
  void Close() {
    ASSERT_EQ(ftcspi_close(handle_), 0u);
    // Keeps TearDown from closing the handle a second time.
    handle_ = 0;
  }

  std::uint32_t handle_ = 0;
  LibraryArguments args_;
};

}  // namespace vrx::ftdi::test
