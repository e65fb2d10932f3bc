#pragma once
// Records in answers and requests, encoded as coreabi/records_json.h says,
// and every field's value by name.
#include <string_view>
#include <vector>

#include "abi/dispatch.h"
#include "coreabi/records_json.h"
#include "registers/record_fields.h"

namespace vrxcore {

// {"COMMon": "0102", ..., "clock": 0, "multiplier_code": 0}: the records of
// the blocks given (DAC_Current: its six test records, by run name).
Json records_json(const CallRecords& records,
                  const std::vector<std::string_view>& blocks);
// The records a request gives as records_json does; runs not given stay 0.
CallRecords records_from(const Json& given);
// {"TXCFG": {"b7": 1, ...}, ...}: every field of the blocks, as given.
Json values_json(const CallRecords& records,
                 const std::vector<std::string_view>& blocks, bool for_write);

using vrxcoreabi::hex_bytes;

}  // namespace vrxcore
