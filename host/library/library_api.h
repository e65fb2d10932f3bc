#pragma once
// The fourteen exports of the VRX5120 library, bound by name from the loaded
// module as a host application binds them.
#include <cstdint>
#include <string>

#include "VRX5120.h"
#include "export_list.h"
#include "platform/dynamic_library.h"

namespace vrxtool {

struct LibraryApi {
#define VRX_TOOL_EXPORT(name) decltype(&::name) name;
  VRX5120_EXPORTS(VRX_TOOL_EXPORT)
#undef VRX_TOOL_EXPORT
};

// Throws ToolError (kExitNoLibrary) naming the first export not found.
LibraryApi bind_library_api(const DynamicLibrary& library);

// Only FREQNCO uses -1 for its own "zero clock divisor"; from any other
// export -1 is FTCSPI status 0xffffffff.
enum class ResultSource { kFtcspiOnly, kFreqnco };

// The meaning of a result code: "FTCSPI status 4, I/O error".
std::string describe_result(std::int32_t result,
                            ResultSource source = ResultSource::kFtcspiOnly);
// Throws ToolError (kExitCallFailed) "<what> failed: <description>" unless
// result is 0.
void check_result(std::int32_t result, const std::string& what,
                  ResultSource source = ResultSource::kFtcspiOnly);

}  // namespace vrxtool
