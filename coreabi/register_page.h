#pragma once
// What a register page shows, as the tool gives it and the front-end core
// draws it (its "html" op): the registers read back and, for a write, what
// was written.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vrxcoreabi {

enum class PageKind {
  kRead,    // read: the registers as they are
  kVerify,  // apply --verify: a register table written row by row
  kWrite,   // write: the configuration written through write_reg
};

// The kinds as the "html" op names them.
inline constexpr std::pair<PageKind, std::string_view> kPageKinds[] = {
    {PageKind::kRead, "read"},
    {PageKind::kVerify, "verify"},
    {PageKind::kWrite, "write"},
};

constexpr std::string_view page_kind_name(PageKind kind) {
  for (const auto& [known, name] : kPageKinds)
    if (known == kind) return name;
  return {};
}

constexpr std::optional<PageKind> page_kind_named(std::string_view name) {
  for (const auto& [kind, known] : kPageKinds)
    if (known == name) return kind;
  return std::nullopt;
}

struct RegisterPage {
  PageKind kind = PageKind::kRead;
  // What was written: the table's or configuration's name; "" for kRead.
  std::string source;
  std::string adapter;  // as the tool names it, already escaped
  std::string when;     // UTC, "2027-01-04T03:40:07Z"; "" leaves it out
  // By address: every register read back, and every register written with
  // the byte a read-back should find (empty for kRead).
  std::map<std::uint8_t, std::uint8_t> read;
  std::map<std::uint8_t, std::uint8_t> written;
};

}  // namespace vrxcoreabi
