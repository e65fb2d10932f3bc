#pragma once
// Decoded registers as read shows them: a text line per run for people, a
// JSON object per run for scripts.
#include <nlohmann/json.hpp>
#include <string>

#include "registers/register_layout.h"

namespace vrxcore {

// A field's value: fields of 5 bits and more in hexadecimal, narrower ones
// in decimal.
std::string format_field_value(std::uint32_t value, unsigned width);
// "0x01        TXCFG        0xb3   b7=1 b6=0 b5=1 b4_2=4 b1_0=3"
std::string format_run(const DecodedRun& run);
// {"block": "TXCFG", "registers": [1], "values": [179],
//  "fields": {"b7": 1, ...}, "reserved": 0}
nlohmann::ordered_json run_json(const DecodedRun& run);

}  // namespace vrxcore
