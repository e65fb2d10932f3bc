#pragma once
// The command bytes this library builds for its fixed register runs.
#include <cstdint>

#include "spi/command_byte.h"

namespace vrx::blocks {

using spi::write_command;

inline constexpr std::uint8_t kCommonCommand = write_command(0x00, 1);
inline constexpr std::uint8_t kTxCfgCommand = write_command(0x01, 1);
inline constexpr std::uint8_t kPllCfgCommand = write_command(0x02, 1);
inline constexpr std::uint8_t kFreqNcoCommand = write_command(0x06, 4);
inline constexpr std::uint8_t kPhiNcoCommand = write_command(0x08, 2);
inline constexpr std::uint8_t kDacACfgCommand = write_command(0x0b, 3);
inline constexpr std::uint8_t kDacBCfgCommand = write_command(0x0e, 3);
inline constexpr std::uint8_t kMinusCommand = write_command(0x0f, 1);
inline constexpr std::uint8_t kPllTestCommand = write_command(0x10, 1);
inline constexpr std::uint8_t kDacTest0Command = write_command(0x11, 1);
inline constexpr std::uint8_t kDacTest1Command = write_command(0x12, 1);
inline constexpr std::uint8_t kDacTest2Command = write_command(0x13, 1);
inline constexpr std::uint8_t kDacTest3Command = write_command(0x14, 1);
inline constexpr std::uint8_t kFunctionalTestCommand = write_command(0x19, 1);
inline constexpr std::uint8_t kDacAAuxCommand = write_command(0x1b, 2);
inline constexpr std::uint8_t kDacBAuxCommand = write_command(0x1d, 2);

static_assert(kFreqNcoCommand == 0x66 && kPhiNcoCommand == 0x28);
static_assert(kDacACfgCommand == 0x4b && kDacBCfgCommand == 0x4e);
static_assert(kDacAAuxCommand == 0x3b && kDacBAuxCommand == 0x3d);

}  // namespace vrx::blocks
