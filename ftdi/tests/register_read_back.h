#pragma once
// A pattern written to all 32 chip registers and read back one by one, the
// same over the engine model and over the emulated USB.
#include <gtest/gtest.h>

#include <cstdint>

#include "ftdi/tests/library_arguments.h"

namespace vrx::ftdi::test {

// Call under ASSERT_NO_FATAL_FAILURE: a failed transfer stops the check.
inline void ExpectEveryRegisterReadsBackWhatWasWritten(LibraryArguments& args,
                                                       std::uint32_t handle) {
  for (std::uint8_t address = 0; address < 32; ++address)
    ASSERT_EQ(args.write(handle, address,
                         {static_cast<std::uint8_t>(address * 7 + 1)}),
              0u);
  for (std::uint8_t address = 0; address < 32; ++address) {
    ASSERT_EQ(args.read(handle, static_cast<std::uint8_t>(0x80 | address)), 0u);
    EXPECT_EQ(args.data[0], address * 7 + 1) << int{address};
  }
}

}  // namespace vrx::ftdi::test
