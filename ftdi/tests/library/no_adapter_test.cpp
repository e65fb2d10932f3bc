// libftdi1's libFTCSPI.so on a machine without any FT2232-type adapter:
// nothing listed, and opening finds nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "spi/ftcspi_devices.h"

namespace vrx::ftdi::test {
namespace {

template <typename Fn>
Fn function(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

TEST(NoAdapter, NothingIsListedAndOpeningFindsNoDevice) {
  void* ftcspi = dlopen(FTDI_FTCSPI_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(ftcspi, nullptr) << dlerror();
  const auto count =
      function<ftcspi_get_num_devices_fn>(ftcspi, "ftcspi_get_num_devices");
  const auto name_of = function<ftcspi_get_device_name_loc_id_fn>(
      ftcspi, "ftcspi_get_device_name_loc_id");
  const auto open = function<ftcspi_open_ex_fn>(ftcspi, "ftcspi_open_ex");
  const auto text = function<ftcspi_get_error_code_string_fn>(
      ftcspi, "ftcspi_get_error_code_string");
  ASSERT_NE(count, nullptr);
  ASSERT_NE(open, nullptr);

  std::uint32_t devices = 99;
  ASSERT_EQ(count(&devices), 0u);
  ASSERT_EQ(devices, 0u) << "an FT2232-type adapter is plugged in";
  char name[64] = "Dual RS232 A";
  std::uint32_t location = 0;
  EXPECT_EQ(name_of(0, name, sizeof name, &location), 2u);
  std::uint32_t handle = 0;
  EXPECT_EQ(open(name, 0x01200001, &handle), 2u);
  EXPECT_EQ(handle, 0u);
  char language[] = "EN";
  char message[128] = {};
  EXPECT_EQ(text(language, 2, message, sizeof message), 0u);
  EXPECT_EQ(std::string(message), "device not found");
  dlclose(ftcspi);
}

}  // namespace
}  // namespace vrx::ftdi::test
