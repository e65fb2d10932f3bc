#pragma once
// The tool's one way into the front-end core: a JSON request through its C
// ABI, its answer parsed, a failure answer thrown as the tool's ToolError.
#include <nlohmann/json.hpp>
#include <string_view>

namespace vrxtool {

using CoreJson = nlohmann::ordered_json;

// The answer's fields ("ok" among them). Throws ToolError with the answer's
// exit status and whole message when the core refuses; the failure answer
// is then in *failure when given.
CoreJson core_call(const CoreJson& request, std::string_view data = {},
                   CoreJson* failure = nullptr);

}  // namespace vrxtool
