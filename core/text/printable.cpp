/*
 * Turns arbitrary bytes into text that can be shown or put into JSON. The message functions step
 * through the input with append_character, which copies a visible character and escapes control
 * bytes, malformed UTF-8 and invisible characters; they leave backslashes alone, so their output
 * cannot be reliably reversed. utf8_or_escaped and escaped_name do their own walk and escape
 * backslashes too, which lets unescaped_name recover the bytes.
 */
#include "text/printable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vrxcore {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point, or 0 when the
// bytes there are no valid sequence.
std::size_t utf8_sequence(std::string_view text, std::size_t i,
                          std::uint32_t& code) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  // 0xc0 and 0xc1 could only start overlong forms of ASCII, and 0x80 to 0xbf are continuation
  // bytes, so none of them may lead.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code = lead & 0x1fU, minimum = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code = lead & 0x0fU, minimum = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code = lead & 0x07U, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0U) != 0x80) return 0;
    code = code << 6U | (byte(i + k) & 0x3fU);
  }
  // Refuses what the lead byte alone lets through: overlong forms (e0 80 80 decodes to 0, below
  // 0x800), surrogates (ed a0 80 is 0xd800) and values past the Unicode range (f4 90 80 80 is
  // 0x110000).
  if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
    return 0;
  return length;
}

// Characters that show as nothing, or as a blank that is none.
bool invisible(std::uint32_t code) {
  return (code >= 0x80 && code <= 0xa0) || code == 0xad ||
         (code >= 0x200b && code <= 0x200f) ||
         (code >= 0x2028 && code <= 0x202e) ||
         (code >= 0x2060 && code <= 0x206f) || code == 0xfeff ||
         (code >= 0xfff9 && code <= 0xfffb);
}

void append_hex_byte(std::string& out, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  out += text;
}

void append_escaped_byte(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\0':
      out += "\\0";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\n':
      out += "\\n";
      return;
    default:
      append_hex_byte(out, byte);
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends text[i...] as one character, escaped if need be; returns its
// length in bytes.
std::size_t append_character(std::string& out, std::string_view text,
                             std::size_t i, bool keep_lines) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) {
    if ((byte >= 0x20 && byte != 0x7f) ||
        (keep_lines && (byte == '\n' || byte == '\t')))
      out += static_cast<char>(byte);
    else
      append_escaped_byte(out, byte);
    return 1;
  }
  std::uint32_t code = 0;
  const std::size_t length = utf8_sequence(text, i, code);
  // Only the bad byte is consumed, so a valid character right after it is still recognised.
  if (length == 0) {
    append_escaped_byte(out, byte);
    return 1;
  }
  if (invisible(code))
    for (std::size_t k = 0; k < length; ++k)
      append_escaped_byte(out, static_cast<unsigned char>(text[i + k]));
  else
    out.append(text.substr(i, length));
  return length;
}

}  // namespace

std::string printable(std::string_view text, std::size_t max_length) {
  std::string out;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tested before appending, so a text of exactly max_length characters is not marked as cut.
    // With a limit of 40, 41 ASCII letters give 40 of them and "... (41 bytes)".
    if (characters == max_length) {
      out += "... (" + std::to_string(text.size()) + " bytes)";
      break;
    }
    i += append_character(out, text, i, false);
    ++characters;
  }
  return out;
}

// Each character takes at least one byte, so the count cannot reach text.size() before the input
// ends.
std::string printable_name(std::string_view text) {
  return printable(text, text.size());
}

std::string utf8_or_escaped(std::string_view text) {
  std::string out;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code = 0;
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : utf8_sequence(text, i, code);
    if (length == 0) {
      // Only bytes from 0x80 up get here, so the result has the \xNN form, never a short one such
      // as \n.
      append_escaped_byte(out, byte);
      escaped = true;
      ++i;
      continue;
    }
    // Escaped before it is known whether a bad byte follows; if none does, the return below drops
    // this copy and gives the text unchanged.
    if (byte == '\\')
      out += "\\x5c";
    else
      out.append(text.substr(i, length));
    i += length;
  }
  return escaped ? out : std::string(text);
}

std::string escaped_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    std::uint32_t code = 0;
    const std::size_t length = byte < 0x80 ? 1 : utf8_sequence(name, i, code);
    const bool shown = byte < 0x80
                           ? byte >= 0x20 && byte != 0x7f && byte != '\\'
                           : length != 0 && !invisible(code);
    if (shown) {
      out.append(name.substr(i, length));
      i += length;
      continue;
    }
    // A malformed byte has length 0 but must still be escaped and stepped over, hence the minimum
    // of 1. The short escapes are avoided because unescaped_name reads \xNN alone.
    for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
      append_hex_byte(out, static_cast<unsigned char>(name[i + k]));
    i += std::max<std::size_t>(length, 1);
  }
  return out;
}

std::string unescaped_name(std::string_view shown) {
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // An incomplete escape is copied as it stands. Decoded bytes are not scanned again: \x5cx41
    // becomes a backslash followed by x41, not the letter A.
    if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x' &&
        hex_digit(shown[i + 2]) >= 0 && hex_digit(shown[i + 3]) >= 0) {
      out += static_cast<char>(hex_digit(shown[i + 2]) * 16 +
                               hex_digit(shown[i + 3]));
      i += 3;
    } else {
      out += shown[i];
    }
  }
  return out;
}

// A carriage return is still escaped, as keep_lines spares only line feed and tab.
std::string printable_message(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();)
    i += append_character(out, text, i, true);
  return out;
}

}  // namespace vrxcore
