#pragma once
// Text from an input file, made safe to show in a message: nothing in it can
// end the message early, move the cursor or hide itself.
#include <cstddef>
#include <string>
#include <string_view>

namespace vrxcore {

// A cell or key as it was written, with control bytes, bytes that are no
// UTF-8 and invisible characters escaped ("\0", "\t", "\xef\xbb\xbf"), cut
// after max_length characters with "..." and the full length.
std::string printable(std::string_view text, std::size_t max_length = 40);

// A path or name in a message, escaped as printable() does but never cut.
std::string printable_name(std::string_view text);

// Valid UTF-8 for JSON: text that is UTF-8 as it is; other text with every
// byte that is no part of a UTF-8 sequence, and every backslash, written
// as the four characters "\xNN", so that the escape can be undone.
std::string utf8_or_escaped(std::string_view text);

// A whole message: the same escapes except for line ends and tabs, never cut.
std::string printable_message(std::string_view text);

// An adapter name as both front ends show it: every control byte, byte that
// is no UTF-8, invisible character and backslash as \xNN, one per byte;
// never cut. unescaped_name takes such a name back to its bytes.
std::string escaped_name(std::string_view name);
std::string unescaped_name(std::string_view shown);

}  // namespace vrxcore
