#pragma once
// The registers read back as one self-contained HTML page (inline CSS, no
// script, nothing fetched): each register a row of bits 7..0 with every field
// spanning its bits under its name (b7, b4_2, ...), the bits it holds and
// their decoded value, in the register map's style; and, for a write, what
// was written beside what was read back, each difference marked. A pure
// function of its input: the caller reads the chip and says when.
#include <cstdint>
#include <map>
#include <string>

namespace vrxcore {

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

}  // namespace vrxcore
