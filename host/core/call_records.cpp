/*
 * Converts the exports' records from and to the JSON exchanged with the core, leaving the format
 * to vrxcoreabi and turning a rejected record into a ToolError.
 */
#include "core/call_records.h"

#include <string>

#include "base/tool_error.h"
#include "blocks/register_map.h"
#include "coreabi/records_json.h"

namespace vrxtool {

void load_records(CallRecords& records, const nlohmann::json& given) {
  const auto bad = vrxcoreabi::take_records(records, given);
  if (!bad) return;
  // take_records returns nothing on success; a fault other than kOtherSize is reported as text
  // that is no hex bytes.
  const bool other_size = bad->fault == vrxcoreabi::RecordFault::kOtherSize;
  throw ToolError(kExitNoLibrary,
                  "the VRX5120 core gave a " + std::string(bad->run->name) +
                      (other_size ? " record of another size"
                                  : " record that is no hex bytes") +
                      ": not the core of this vrx5120");
}

nlohmann::json records_json(const CallRecords& records) {
  nlohmann::json out = nlohmann::json::object();
  vrxcoreabi::put_records(out, records, vrx::blocks::kRuns);
  return out;
}

}  // namespace vrxtool
