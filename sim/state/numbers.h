#pragma once
// Numbers in the simulated FTCSPI's settings and state file, read as the
// tool reads them: decimal ("0257" is 257) or hexadecimal after 0x, with
// nothing before or after them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrxsim {

// The value of text, at most max; nullopt with why in *why, naming the
// character at fault by its place counted from 1 (text starts at place
// first + 1 of what it is part of): "character 4 ('g') is not a decimal
// digit", "is empty", "is above 4294967295".
std::optional<std::uint64_t> parse_number(std::string_view text,
                                          std::uint64_t max, std::size_t first,
                                          std::string* why);

// "character N ('c')", the character shown as \xNN when it is a control
// byte.
std::string character_at(std::string_view text, std::size_t at,
                         std::size_t first = 0);

}  // namespace vrxsim
