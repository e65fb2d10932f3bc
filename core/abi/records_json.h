#pragma once
// Records in answers and requests: each run's input record as hex bytes
// (the library's byte-packed layout, by the run's name), FREQNCO's scalar
// arguments beside them, and every field's value by name.
#include <string_view>
#include <vector>

#include "abi/dispatch.h"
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

std::string hex_bytes(std::span<const unsigned char> bytes);
std::vector<unsigned char> bytes_of_hex(const std::string& text);

}  // namespace vrxcore
