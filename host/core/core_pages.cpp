/*
 * Sends a page of register values to the core as one html request and picks a field from its
 * answer, so asking for both the count and the text makes the request twice.
 */
#include "core/core_pages.h"

#include "core/core_client.h"

namespace vrxtool {

namespace {

CoreJson page_answer(const RegisterPage& page) {
  const auto bytes = [](const std::map<std::uint8_t, std::uint8_t>& values) {
    CoreJson out = CoreJson::object();
    // JSON keys are text, so address 0x1f goes as "31".
    for (const auto& [address, value] : values)
      out[std::to_string(address)] = value;
    return out;
  };
  return core_call(
      {{"op", "html"},
       {"kind", std::string(vrxcoreabi::page_kind_name(page.kind))},
       {"source", page.source},
       {"adapter", page.adapter},
       {"when", page.when},
       {"read", bytes(page.read)},
       {"written", bytes(page.written)}});
}

}  // namespace

std::size_t differing_registers(const RegisterPage& page) {
  return page_answer(page).at("differing").get<std::size_t>();
}

std::string register_page_html(const RegisterPage& page) {
  return page_answer(page).at("text").get<std::string>();
}

}  // namespace vrxtool
