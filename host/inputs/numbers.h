#pragma once
// Numbers as users type them: decimal, or hexadecimal with 0x.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrxtool {

// "42", "0x2a", "-5" (when negatives are allowed); nullopt for anything else,
// including surrounding garbage and values beyond 64 bits.
std::optional<std::int64_t> parse_number(std::string_view text,
                                         bool allow_negative = false);

std::string hex(std::uint64_t value, int digits = 2);

}  // namespace vrxtool
