#pragma once
// Values given for record fields, checked against the field's width.
#include <cstdint>
#include <string>
#include <string_view>

#include "record_fields.h"

namespace vrxtool {

// Parses a decimal or 0x hex value for field; throws ToolError
// (kExitBadInput) "<where>: <field> <text> ..." when it is no number or does
// not fit the field.
std::int64_t parse_field_value(const RecordField& field, std::string_view text,
                               const std::string& where);
// Throws the same when value does not fit.
void check_fits(const RecordField& field, std::int64_t value,
                const std::string& where);

// A note for a flag that holds neither 0 nor 1, or "".
std::string flag_note(const RecordField& field, std::int64_t value,
                      bool qualified);

}  // namespace vrxtool
