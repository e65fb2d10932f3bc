#pragma once
// A text on the front-end core's C ABI: a JSON string when it is UTF-8, else
// {"bytes": "HEX"}, two digits a byte. A file name or a command-line word
// on Linux is any bytes, and JSON text holds UTF-8 only: replaced by U+FFFD
// it would name another file or adapter. Templates over the nlohmann JSON
// type each side uses.
#include <optional>
#include <string>

namespace vrxcoreabi {

namespace text_bytes_detail {

inline int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace text_bytes_detail

// The text value holds (either form), or nullopt for anything else (another
// object, HEX that is not whole bytes).
template <class Json>
std::optional<std::string> text_of(const Json& value) {
  if (value.is_string()) return value.template get<std::string>();
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto found = value.find("bytes");
  if (found == value.end() || !found->is_string()) return std::nullopt;
  const std::string& hex = found->template get_ref<const std::string&>();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = text_bytes_detail::digit_value(hex[i]);
    const int low = text_bytes_detail::digit_value(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// value with every string in it that is no UTF-8 in the bytes form.
template <class Json>
void carry_bytes(Json& value) {
  if (value.is_structured()) {
    for (Json& each : value) carry_bytes(each);
    return;
  }
  if (!value.is_string()) return;
  try {
    (void)value.dump();  // throws on a string that is no UTF-8
  } catch (const typename Json::type_error&) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : value.template get_ref<const std::string&>()) {
      const auto byte = static_cast<unsigned char>(c);
      hex += kDigits[byte >> 4U];
      hex += kDigits[byte & 15U];
    }
    value = Json{{"bytes", hex}};
  }
}

}  // namespace vrxcoreabi
