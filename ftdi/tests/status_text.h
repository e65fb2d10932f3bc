#pragma once
// The English text ftcspi_get_error_code_string gives for a status, with
// whatever reason the last failure carried.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "spi/ftcspi.h"

namespace vrx::ftdi::test {

inline std::string status_text(std::uint32_t status) {
  char language[] = "EN";
  char message[512] = {};
  EXPECT_EQ(
      ftcspi_get_error_code_string(language, status, message, sizeof message),
      0u);
  return message;
}

}  // namespace vrx::ftdi::test
