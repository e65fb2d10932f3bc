#pragma once
// The records the exports take, one of each (coreabi/call_records.h), as the
// core gives and takes them: every run's input record as its bytes, by the
// run's name (coreabi/records_json.h).
#include <nlohmann/json.hpp>

#include "coreabi/call_records.h"

namespace vrxtool {

using vrxcoreabi::CallRecords;

// The records of a core answer ({"TXCFG": "b3", ..., "clock": 0}); runs it
// does not give stay as they are.
void load_records(CallRecords& records, const nlohmann::json& given);
// Every record, as the core takes them.
nlohmann::json records_json(const CallRecords& records);

}  // namespace vrxtool
