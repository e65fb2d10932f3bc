#pragma once
// A text of a request: a JSON string as it is, or {"bytes": "HEX"} for text
// that is no UTF-8 and so cannot be a JSON string (a file name on Linux is
// any bytes; so is a word from the command line). Both front ends send a
// text that is UTF-8 as a string and any other in the "bytes" form.
#include <optional>
#include <string>

namespace vrxcore {

// The bytes of two hex digits each, or nullopt for other text.
std::optional<std::string> text_of_hex(const std::string& hex);

// The text value holds, or nullopt when it is neither form. Json: the
// nlohmann type of the caller (json or ordered_json).
template <class Json>
std::optional<std::string> json_text(const Json& value) {
  if (value.is_string()) return value.template get<std::string>();
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto bytes = value.find("bytes");
  if (bytes == value.end() || !bytes->is_string()) return std::nullopt;
  return text_of_hex(bytes->template get<std::string>());
}

}  // namespace vrxcore
