/*
 * Looks up each export of a loaded library by name, stores it as a typed function pointer, and
 * explains the result codes that calls return. The first missing export throws, so a returned
 * table has every pointer listed here set.
 */
#include "library_api.h"

#include "ftcspi_status_text.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

template <typename Function>
void bind(const DynamicLibrary& library, const char* name, Function& to) {
  // Looked up by the exact export name, upper and lower case included.
  void* address = library.symbol(name);
  if (address == nullptr)
    throw ToolError(kExitNoLibrary, library.path().string() +
                                        " does not export " + name +
                                        ": not a VRX5120 library");
  to = reinterpret_cast<Function>(address);
}

}  // namespace

LibraryApi bind_library_api(const DynamicLibrary& library) {
  LibraryApi api{};
  // The names are written out by hand: each string must match the member beside it, as a swapped
  // pair of the same type would compile and call the wrong export.
  bind(library, "COMMon", api.COMMon);
  bind(library, "TXCFG", api.TXCFG);
  bind(library, "PLLCFG", api.PLLCFG);
  bind(library, "FREQNCO", api.FREQNCO);
  bind(library, "PHINCO", api.PHINCO);
  bind(library, "DAC_A_CFG", api.DAC_A_CFG);
  bind(library, "DAC_B_CFG", api.DAC_B_CFG);
  bind(library, "DAC_A_AUX", api.DAC_A_AUX);
  bind(library, "DAC_B_AUX", api.DAC_B_AUX);
  bind(library, "write_reg", api.write_reg);
  bind(library, "read_reg", api.read_reg);
  bind(library, "load_excel", api.load_excel);
  bind(library, "DAC_Current", api.DAC_Current);
  bind(library, "minus", api.minus);
  return api;
}

std::string describe_result(std::int32_t result, ResultSource source) {
  if (result == VRX5120_OK) return "success";
  // Must come before the general text, which would read this code as a driver status. With
  // multiplier 2 and clock 2147483648 the product is 2^32, whose low 32 bits are 0.
  if (source == ResultSource::kFreqnco && result == VRX5120_ZERO_CLOCK_DIVISOR)
    return "zero clock divisor (clock is 0, or multiplier x clock is a "
           "multiple of 2^32); nothing was sent";
  return describe_ftcspi_status(static_cast<std::uint32_t>(result));
}

void check_result(std::int32_t result, const std::string& what,
                  ResultSource source) {
  // Success returns silently, so callers can wrap each call in this check and go on.
  if (result != VRX5120_OK)
    throw ToolError(kExitCallFailed,
                    what + " failed: " + describe_result(result, source));
}

}  // namespace vrxtool
