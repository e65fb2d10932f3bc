#pragma once
// One modelled FT2232D (or FT2232H) adapter, opened and initialised through
// the exports, with the USB log cleared; and the FTCSPI arguments the
// VRX5120 library passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ftdi/model/model_bus.h"
#include "spi/ftcspi.h"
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

// The library's arguments: SK idle low, DO high, CS idle high on ADBUS3,
// MSB first on the falling edge, one 8-bit command, no wait, no high pins.
struct LibraryArguments {
  std::uint32_t start[4] = {0, 1, 1, 0};
  std::uint32_t wait[4] = {};
  std::uint32_t high_pins[8] = {};
  std::uint8_t control[256] = {};
  std::uint8_t data[65536] = {};
  std::uint32_t returned = 0xffffffff;

  std::uint32_t write(std::uint32_t handle, std::uint8_t command,
                      const Bytes& bytes) {
    control[0] = command;
    for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = bytes[i];
    const auto n = static_cast<std::uint32_t>(bytes.size());
    return ftcspi_write(handle, start, 1, 0, 8, control, 1, 1, 8 * n, data, n,
                        wait, high_pins);
  }
  std::uint32_t read(std::uint32_t handle, std::uint8_t command) {
    control[0] = command;
    return ftcspi_read(handle, start, 1, 0, 8, control, 1, 1, 0, 8, data,
                       &returned, high_pins);
  }
};

class ModelAdapterTest : public testing::Test {
 protected:
  void SetUp() override { SetUpAdapter(false); }
  void TearDown() override {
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
    handle_ = 0;
  }

  std::uint32_t handle_ = 0;
  LibraryArguments args_;
};

}  // namespace vrx::ftdi::test
