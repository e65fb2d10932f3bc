#pragma once
// The registers read back (and what was written) as one HTML page, drawn
// by the core: each register a row of its bits with every field under its
// name, and for a write what was written beside it, differences marked.
#include <cstddef>
#include <string>

#include "coreabi/register_page.h"

namespace vrxtool {

using vrxcoreabi::PageKind;
using vrxcoreabi::RegisterPage;

// The registers written that do not read back as written (or not at all).
std::size_t differing_registers(const RegisterPage& page);

std::string register_page_html(const RegisterPage& page);

}  // namespace vrxtool
