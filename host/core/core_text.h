#pragma once
// Text from files and adapters made safe to show, and numbers as users type
// them: the core's rules, through its ABI (see core/text/ for what each
// does).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrxtool {

// Control bytes, bytes that are no UTF-8 and invisible characters escaped,
// cut after max_length characters with "..." and the full length.
std::string printable(std::string_view text, std::size_t max_length = 40);
// The same, never cut: a path or name in a message.
std::string printable_name(std::string_view text);
// Valid UTF-8 for JSON, escapes undoable.
std::string utf8_or_escaped(std::string_view text);
// A whole message: line ends and tabs kept.
std::string printable_message(std::string_view text);
// An adapter name as both front ends show it, and back to its bytes.
std::string escaped_name(std::string_view name);
std::string unescaped_name(std::string_view shown);

// "42", "0x2a", "-5" (when negatives are allowed); nullopt for anything
// else, including values beyond 64 bits.
std::optional<std::int64_t> parse_number(std::string_view text,
                                         bool allow_negative = false);
// Whether text is written as such a number, whatever its size.
bool is_number_text(std::string_view text, bool allow_negative = false);

}  // namespace vrxtool
