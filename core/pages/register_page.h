#pragma once
// The registers read back as one self-contained HTML page (inline CSS, no
// script, nothing fetched): each register a row of bits 7..0 with every field
// spanning its bits under its name (b7, b4_2, ...), the bits it holds and
// their decoded value, in the register map's style; and, for a write, what
// was written beside what was read back, each difference marked. A pure
// function of its input: the caller reads the chip and says when.
#include <cstddef>
#include <string>

#include "coreabi/register_page.h"

namespace vrxcore {

using vrxcoreabi::PageKind;
using vrxcoreabi::RegisterPage;

// The registers written that do not read back as written (or not at all).
std::size_t differing_registers(const RegisterPage& page);

std::string register_page_html(const RegisterPage& page);

}  // namespace vrxcore
