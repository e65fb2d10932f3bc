#pragma once
// Numbers as users type them: decimal, or hexadecimal with 0x.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrxcore {

// "42", "0x2a", "-5" (when negatives are allowed); nullopt for anything else,
// including surrounding garbage and values beyond 64 bits.
std::optional<std::int64_t> parse_number(std::string_view text,
                                         bool allow_negative = false);

// Whether text is written as a number that parse_number reads, whatever
// its size: for such text, nullopt from parse_number means it is beyond 64
// bits.
bool is_number_text(std::string_view text, bool allow_negative = false);

std::string hex(std::uint64_t value, int digits = 2);

}  // namespace vrxcore
