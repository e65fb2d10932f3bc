/*
 * Passes text to the core and hands back what it answers, so the rules for escaping and for
 * numbers stay in the core. The text to escape travels as raw data beside the JSON request, while
 * a text to read as a number goes inside it. A refusal by the core leaves these functions as
 * core_call's ToolError.
 */
#include "core/core_text.h"

#include "core/core_client.h"

namespace vrxtool {

namespace {

std::string text_of(const char* kind, std::string_view text,
                    std::size_t max_length = 0) {
  CoreJson request = {{"op", "text"}, {"kind", kind}};
  // A length of 0 means none was given, and the key is then left out of the request.
  if (max_length != 0) request["max_length"] = max_length;
  return core_call(request, text).at("text").get<std::string>();
}

}  // namespace

std::string printable(std::string_view text, std::size_t max_length) {
  return text_of("printable", text, max_length);
}

std::string printable_name(std::string_view text) {
  return text_of("printable_name", text);
}

std::string utf8_or_escaped(std::string_view text) {
  return text_of("utf8_or_escaped", text);
}

std::string printable_message(std::string_view text) {
  return text_of("printable_message", text);
}

std::string escaped_name(std::string_view name) {
  return text_of("escaped_name", name);
}

std::string unescaped_name(std::string_view shown) {
  // The name comes back as hex because its bytes need not be UTF-8, which JSON text has to be.
  const std::string hex =
      core_call({{"op", "text"}, {"kind", "unescaped_name"}}, shown)
          .at("hex")
          .get<std::string>();
  std::string bytes;
  // Two digits make a byte: "4a6f" gives 0x4a and 0x6f.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::optional<std::int64_t> parse_number(std::string_view text,
                                         bool allow_negative) {
  const CoreJson answer = core_call({{"op", "number"},
                                     {"text", std::string(text)},
                                     {"negative", allow_negative}});
  if (answer.at("value").is_null()) return std::nullopt;
  return answer.at("value").get<std::int64_t>();
}

bool is_number_text(std::string_view text, bool allow_negative) {
  return core_call({{"op", "number"},
                    {"text", std::string(text)},
                    {"negative", allow_negative}})
      .at("number_text")
      .get<bool>();
}

}  // namespace vrxtool
