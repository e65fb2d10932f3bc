#pragma once
// The FTCSPI on libftdi1 linked with the stand-in for libftdi1: adapters
// plugged in per test, listed, opened and set up through the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ftdi/tests/library_arguments.h"
#include "ftdi/tests/stand_in/fake_libftdi.h"
#include "ftdi/tests/status_text.h"
#include "spi/ftcspi.h"
#include "spi/ftcspi_devices.h"

namespace vrx::ftdi::test {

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

}  // namespace vrx::ftdi::test
