#pragma once
// The library's one wait: never shorter than asked, and close to it.
#include <cstdint>

namespace vrx::bulk {

void wait_ms(std::uint32_t milliseconds) noexcept;

#ifdef _WIN32
// The same wait as on systems without a high-resolution timer, for tests.
void wait_ms_on_plain_timer(std::uint32_t milliseconds) noexcept;
#endif

}  // namespace vrx::bulk
