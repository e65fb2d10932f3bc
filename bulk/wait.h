#pragma once
// The library's one wait: never shorter than asked, and close to it.
#include <cstdint>

namespace vrx::bulk {

void wait_ms(std::uint32_t milliseconds) noexcept;

}  // namespace vrx::bulk
