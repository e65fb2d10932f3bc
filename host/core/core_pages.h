#pragma once
// The registers read back (and what was written) as one HTML page, drawn
// by the core: each register a row of its bits with every field under its
// name, and for a write what was written beside it, differences marked.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace vrxtool {

enum class PageKind {
  kRead,    // read: the registers as they are
  kVerify,  // apply --verify: a register table written row by row
  kWrite,   // write: the configuration written through write_reg
};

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

// The registers written that do not read back as written (or not at all).
std::size_t differing_registers(const RegisterPage& page);

std::string register_page_html(const RegisterPage& page);

}  // namespace vrxtool
