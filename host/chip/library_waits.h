#pragma once
// The library's waits and counts (blocks/register_map.h) as the tool counts
// and shows them: a table row's wait, write_reg's steps and waits, the
// registers read_reg reads with read_all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "blocks/register_map.h"

namespace vrxtool {

inline constexpr double kTableRowSeconds =
    vrx::blocks::kTableRowWaitMs / 1000.0;
inline constexpr double kFullWriteSeconds =
    vrx::blocks::kFullWriteWaitMs / 1000.0;
inline constexpr std::size_t kFullWriteRuns =
    vrx::blocks::kFullWriteSteps.size();
inline constexpr std::size_t kReadBackRegisters =
    vrx::blocks::kReadBackList.size();

// "150 ms" below a second; "2.55 s", "2 s" from a second on.
std::string wait_text(std::uint32_t milliseconds);

}  // namespace vrxtool
