#pragma once
// One block export called with its record given by field names, and what
// it sent reported.
#include <string>
#include <vector>

#include "calls/session.h"

namespace vrxtool {

// block: one of set_blocks(), any case; assignments: "field=value" words.
// An empty list of assignments is refused unless zero. json: what was sent
// as a JSON object (transfers, limits, notes as data) instead of text.
// Returns kExitOk or throws ToolError.
int set_block(Session& session, const std::string& block,
              const std::vector<std::string>& assignments, bool zero = false,
              bool json = false);

}  // namespace vrxtool
