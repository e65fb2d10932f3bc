/*
 * Fills a table of typed function pointers from a loaded library and puts the result codes of its
 * calls into words. One export list generates both the table's fields and their binding, so the
 * two cannot drift apart.
 */
#include "library/library_api.h"

#include "api/library_results.h"
#include "base/tool_error.h"
#include "core/core_text.h"
#include "ftcspi/status_text.h"

namespace vrxtool {

namespace {

// The pointer type comes from the field being filled; the cast cannot check that the export really
// has that signature.
template <typename Function>
void bind(const DynamicLibrary& library, const char* name, Function& to) {
  void* address = library.symbol(name);
  if (address == nullptr)
    throw ToolError(kExitNoLibrary, printable_name(library.path().string()) +
                                        " does not export " + name +
                                        ": not a VRX5120 library");
  to = reinterpret_cast<Function>(address);
}

}  // namespace

LibraryApi bind_library_api(const DynamicLibrary& library) {
  LibraryApi api{};
#define VRX_TOOL_BIND(name) bind(library, #name, api.name);
  VRX5120_EXPORTS(VRX_TOOL_BIND)
#undef VRX_TOOL_BIND
  return api;
}

std::string describe_result(std::int32_t result, ResultSource source) {
  if (result == VRX5120_OK) return "success";
  // A product of 4294967296 leaves 0 in 32 bits, just as clock 0 does.
  if (source == ResultSource::kFreqnco && result == VRX5120_ZERO_CLOCK_DIVISOR)
    return "zero clock divisor (clock is 0, or multiplier x clock is a "
           "multiple of 2^32); nothing was sent";
  if (result == VRX5120_NULL_RECORD)
    return vrx::api::library_result(result)->text;
  // The cast keeps the bits: -1 from an export other than FREQNCO is described as status
  // 4294967295.
  return describe_ftcspi_status(static_cast<std::uint32_t>(result));
}

void check_result(std::int32_t result, const std::string& what,
                  ResultSource source) {
  if (result != VRX5120_OK)
    throw ToolError(kExitCallFailed,
                    what + " failed: " + describe_result(result, source));
}

}  // namespace vrxtool
