#pragma once
// The FTCSPI on libftdi1 linked with the stand-in for libftdi1: adapters
// plugged in per test, listed, opened and set up through the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ftdi/tests/stand_in/fake_libftdi.h"
#include "ftdi/tests/status_text.h"
#include "spi/ftcspi.h"
#include "spi/ftcspi_devices.h"

namespace vrx::ftdi::test {

using Bytes = std::vector<std::uint8_t>;

struct Listed {
  std::string name;
  std::uint32_t location;
};

inline constexpr std::uint32_t kDivisor = 5;  // 1 MHz

class FakeBusTest : public testing::Test {
 protected:
  void SetUp() override {
    fake::clear();
    unsetenv("VRX5120_FTDI_IDS");
  }
  void TearDown() override {
    for (const std::uint32_t handle : handles_) ftcspi_close(handle);
    unsetenv("VRX5120_FTDI_IDS");
  }

  std::vector<Listed> list() {
    std::uint32_t count = 0;
    EXPECT_EQ(ftcspi_get_num_devices(&count), 0u);
    std::vector<Listed> out;
    for (std::uint32_t i = 0; i < count; ++i) {
      char name[128] = {};
      std::uint32_t location = 0;
      EXPECT_EQ(ftcspi_get_device_name_loc_id(i, name, sizeof name, &location),
                0u);
      out.push_back({name, location});
    }
    return out;
  }
  // Opens the listed entry; 0 on failure.
  std::uint32_t open(const Listed& entry) {
    std::string name = entry.name;
    std::uint32_t handle = 0;
    const std::uint32_t status =
        ftcspi_open_ex(name.data(), entry.location, &handle);
    EXPECT_EQ(status, 0u) << entry.name;
    if (status == 0) handles_.push_back(handle);
    return status == 0 ? handle : 0;
  }
  std::uint32_t open_and_init(const Listed& entry) {
    const std::uint32_t handle = open(entry);
    EXPECT_EQ(ftcspi_init_device(handle, kDivisor), 0u);
    return handle;
  }
  // The USB writes to one channel since the last clear of the log.
  static std::vector<Bytes> writes_to(std::size_t device, int channel) {
    std::vector<Bytes> out;
    for (const fake::Write& w : fake::stats().writes)
      if (w.device == device && w.channel == channel) out.push_back(w.bytes);
    return out;
  }
  std::vector<std::uint32_t> handles_;
};

// The library's arguments: SK idle low, DO high, CS idle high on ADBUS3,
// MSB first on the falling edge, one 8-bit command, no wait; high pins as
// given.
struct Transfer {
  std::uint32_t start[4] = {0, 1, 1, 0};
  std::uint32_t wait[4] = {};
  std::uint32_t high_pins[8] = {};
  std::uint8_t control[256] = {};
  std::uint8_t data[256] = {};
  std::uint32_t returned = 0;

  std::uint32_t write(std::uint32_t handle, std::uint8_t command,
                      std::uint8_t value) {
    control[0] = command;
    data[0] = value;
    return ftcspi_write(handle, start, 1, 0, 8, control, 1, 1, 8, data, 1, wait,
                        high_pins);
  }
  std::uint32_t read(std::uint32_t handle, std::uint8_t command) {
    control[0] = command;
    return ftcspi_read(handle, start, 1, 0, 8, control, 1, 1, 0, 8, data,
                       &returned, high_pins);
  }
};

}  // namespace vrx::ftdi::test
