#pragma once
// FTCSPI statuses in words, wherever the tool reports one: "FTCSPI status 2,
// device not found", with FTCSPI's own text beside it when it has one that
// says something else.
#include <cstdint>
#include <string>

#include "spi/ftcspi_devices.h"

namespace vrxtool {

// From now on, statuses also carry the text of this FTCSPI function (none:
// only the tool's own names).
void use_ftcspi_status_texts(ftcspi_get_error_code_string_fn text_of);

// "FTCSPI status 27, device in use"; for a number FTCSPI does not use,
// "FTCSPI status 3735928559 (0xdeadbeef), not an FTCSPI status".
std::string describe_ftcspi_status(std::uint32_t status);

}  // namespace vrxtool
