// The register page op: the registers read back (and what was written) as
// one HTML page.
#include "abi/dispatch.h"
#include "pages/register_page.h"
#include "spi/command_byte.h"
#include "text/core_error.h"
#include "text/numbers.h"

namespace vrxcore {

namespace {

// register -> byte, from {"0": 1, "31": 2, ...}.
std::map<std::uint8_t, std::uint8_t> byte_map(const Json& given,
                                              const char* what) {
  // Builds the error without throwing it, so both checks below share one message that names the
  // argument at fault.
  const auto refused = [what] {
    return bad_input(std::string("vrx5120 core: bad request: \"") + what +
                     "\" must be an object of address (0.." +
                     std::to_string(vrx::spi::kAddressField) + "): byte");
  };
  std::map<std::uint8_t, std::uint8_t> values;
  // Null means nothing given: op_html passes a null Json for a "read" or "written" that the
  // request leaves out.
  if (given.is_null()) return values;
  if (!given.is_object()) throw refused();
  for (const auto& [key, value] : given.items()) {
    const auto address = parse_number(key);
    // The order matters: the address is tested for presence before it is read, and the value is
    // compared at 64 bits before it is narrowed, so 256 is refused instead of being stored as 0.
    if (!address || *address > vrx::spi::kAddressField ||
        !value.is_number_unsigned() || value.get<std::uint64_t>() > 0xff)
      throw refused();
    values[static_cast<std::uint8_t>(*address)] = value.get<std::uint8_t>();
  }
  return values;
}

}  // namespace

Json op_html(const Json& request, std::string_view) {
  RegisterPage page;
  const std::string kind = text_argument(request, "kind");
  const std::optional<PageKind> named = vrxcoreabi::page_kind_named(kind);
  // The kind is settled before the registers are parsed, so an unknown kind is the fault reported
  // even if the maps are bad too.
  if (!named)
    throw bad_input("vrx5120 core: bad request: no page kind '" + kind + "'");
  page.kind = *named;
  page.source = text_argument_or(request, "source", "");
  page.adapter = text_argument_or(request, "adapter", "");
  page.when = text_argument_or(request, "when", "");
  page.read = byte_map(request.value("read", Json()), "read");
  page.written = byte_map(request.value("written", Json()), "written");
  return {{"text", register_page_html(page)},
          {"differing", differing_registers(page)}};
}

}  // namespace vrxcore
