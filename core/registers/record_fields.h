#pragma once
// The fields of the records the exports take (CallRecords, shared with the
// core's clients in coreabi/), by name: how `set` and `write` turn "b4_2=9"
// into a record, check the value given, and report what the library limited.
// The fields are those of the library's description of its register runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/register_map.h"
#include "coreabi/call_records.h"

namespace vrxcore {

using vrxcoreabi::CallRecords;
using vrxcoreabi::input_record;

enum class FieldType { kInt32, kUint32, kUint8, kUint16 };

struct RecordField {
  std::string_view block;  // the export: "TXCFG", "DAC_Current"
  std::string name;        // "b4_2"; DAC_Current's "PLLTest.b7"
  FieldType type;
  bool flag;           // meant to hold 0 or 1, sent unmasked
  bool in_write_reg;   // one of write_reg's records
  bool required;       // set: no sensible default (FREQNCO clock)
  std::size_t offset;  // in CallRecords
  // Where the library packs it; nullptr for FREQNCO's scalar arguments.
  const vrx::blocks::Run* run = nullptr;
  const vrx::blocks::Field* packed_as = nullptr;
};

// DAC_Current: the export that writes the six test registers.
std::string_view test_register_block();
// The blocks `set` knows, in register order.
const std::vector<std::string_view>& set_blocks();
// The nine blocks write_reg writes, in its order.
const std::vector<std::string_view>& write_blocks();

// The canonical block name (case-insensitive match), or "" if unknown.
std::string_view find_block(std::string_view block,
                            const std::vector<std::string_view>& among);
// The block's fields; for_write leaves out FREQNCO's clock arguments.
std::vector<const RecordField*> block_fields(std::string_view block,
                                             bool for_write);
// The field, or nullptr (case-insensitive).
const RecordField* find_field(const std::vector<const RecordField*>& fields,
                              std::string_view name);
std::string field_names(const std::vector<const RecordField*>& fields);

// Value as the record holds it (signed fields sign-extended).
std::int64_t field_value(const CallRecords& records, const RecordField& field);
// Stores value, which must fit (see fits_field).
void store_field(CallRecords& records, const RecordField& field,
                 std::int64_t value);
// A field of N bits takes 0..2^N-1; a signed one also -2^(N-1)..-1.
bool fits_field(const RecordField& field, std::int64_t value);
std::string field_range(const RecordField& field);

// Parses a decimal or 0x hex value for field; throws CoreError
// (kExitBadInput) "<where>: <field> <text> ..." when it is no number or does
// not fit the field.
std::int64_t parse_field_value(const RecordField& field, std::string_view text,
                               const std::string& where);
// Throws the same when value does not fit.
void check_fits(const RecordField& field, std::int64_t value,
                const std::string& where);
// The register bits of a field that write_reg does not read ("bit 2 of
// register 0x00"), or "" when write_reg sends it.
std::string left_out_by_write_reg(const RecordField& field);
// A note for a flag that holds neither 0 nor 1, or "".
std::string flag_note(const RecordField& field, std::int64_t value,
                      bool qualified);

struct LimitedField {
  const RecordField* field;
  std::int64_t given;
  std::int64_t sent;
};

// Snapshot of fields before a call, to tell afterwards which ones the library
// limited (wrote back with another value).
class FieldSnapshot {
 public:
  FieldSnapshot(const CallRecords& records,
                std::vector<const RecordField*> fields);
  std::vector<LimitedField> limited(const CallRecords& after) const;

 private:
  std::vector<const RecordField*> fields_;
  std::vector<std::int64_t> before_;
};

// "b4_2: 9 was limited to 4"; with the block in front when qualified.
std::string describe_limited(const LimitedField& limited, bool qualified);

}  // namespace vrxcore
