#pragma once
// One block export called with its record given by field names, and what
// it sent reported.
#include <string>
#include <vector>

#include "calls/session.h"
#include "core/call_records.h"

namespace vrxtool {

// A block's records filled from "field=value" words by the core, every
// field not given 0.
struct BlockSetting {
  std::string block;  // canonical name, one of set_blocks()
  CallRecords records;
};

// block: one of set_blocks(), any case. An empty list of assignments is
// refused unless zero. Throws ToolError (kExitBadInput); notes on odd but
// valid values go to stderr.
BlockSetting check_block_setting(const std::string& block,
                                 const std::vector<std::string>& assignments,
                                 bool zero = false);

// Calls the block's export and reports what it sent; json: as a JSON
// object (transfers, limits, notes as data) instead of text. Returns kExitOk
// or throws ToolError.
int set_block(Session& session, BlockSetting setting, bool json = false);

}  // namespace vrxtool
