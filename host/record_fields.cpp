/*
 * Describes the members of CallRecords as a table of named, typed byte offsets, so that values can
 * be listed, read, checked and stored by name without code for each member. Names resolve in
 * steps: find_block gives the exact spelling that block_fields needs, and find_field picks from
 * its result. fits_field has to come before store_field, which cuts off excess bits silently. A
 * FieldSnapshot keeps values from one moment and later tells which of them differ.
 */
#include "record_fields.h"

#include <cstring>

#include "numbers.h"
#include "register_layout.h"

namespace vrxtool {

namespace {

constexpr FieldType kI32 = FieldType::kInt32;
constexpr FieldType kU32 = FieldType::kUint32;
constexpr FieldType kU8 = FieldType::kUint8;
constexpr FieldType kU16 = FieldType::kUint16;

// Offset of a member from the start of CallRecords: the record's own offset plus the member's
// offset inside that record's type, which decltype finds without an object.
#define VRX_AT(record, member)     \
  (offsetof(CallRecords, record) + \
   offsetof(decltype(CallRecords::record), member))
#define VRX_FLAG(block, name, record, member) \
  RecordField { block, name, kI32, true, true, false, VRX_AT(record, member) }
#define VRX_VALUE(block, name, type, record, member) \
  RecordField { block, name, type, false, true, false, VRX_AT(record, member) }
// Test registers share the block DAC_Current, so the register goes into the field name, as in
// PLLTest.b7. Unlike in VRX_FLAG, the second boolean is false.
#define VRX_TEST_FLAG(name, record, member)                               \
  RecordField {                                                           \
    "DAC_Current", name, kI32, true, false, false, VRX_AT(record, member) \
  }
#define VRX_TEST_VALUE(name, record, member)                              \
  RecordField {                                                           \
    "DAC_Current", name, kU8, false, false, false, VRX_AT(record, member) \
  }

// Takes the record's offset because two records share the STDAC_CFG layout; each member's offset
// is added to it.
std::vector<RecordField> dac_cfg(std::string_view block, std::size_t record) {
  return {
      {block, "b7", kI32, true, true, false, record + offsetof(STDAC_CFG, b7)},
      {block, "b6", kI32, true, true, false, record + offsetof(STDAC_CFG, b6)},
      {block, "b23_22_15_14", kU8, false, true, false,
       record + offsetof(STDAC_CFG, b23_22_15_14)},
      {block, "b13_8", kU8, false, true, false,
       record + offsetof(STDAC_CFG, b13_8)},
      {block, "b21_16_5_0", kU16, false, true, false,
       record + offsetof(STDAC_CFG, b21_16_5_0)}};
}

std::vector<RecordField> dac_aux(std::string_view block, std::size_t record) {
  return {{block, "b15", kI32, true, true, false,
           record + offsetof(STDAC_AUX, b15)},
          {block, "b9_0", kU16, false, true, false,
           record + offsetof(STDAC_AUX, b9_0)}};
}

// The order here is the order in which block_fields and field_names list the fields. FREQNCO draws
// on more than its own record: clock and multiplier_code lie directly in CallRecords, so their
// entries use a plain offsetof.
std::vector<RecordField> make_fields() {
  std::vector<RecordField> fields = {
      VRX_FLAG("COMMon", "b7", common, b7),
      VRX_FLAG("COMMon", "b6", common, b6),
      VRX_FLAG("COMMon", "b5", common, b5),
      VRX_FLAG("COMMon", "b4", common, b4),
      VRX_FLAG("COMMon", "b3", common, b3),
      VRX_FLAG("COMMon", "b2", common, b2),
      VRX_FLAG("COMMon", "b1", common, b1),
      VRX_FLAG("COMMon", "b0", common, b0),
      VRX_FLAG("TXCFG", "b7", txcfg, b7),
      VRX_FLAG("TXCFG", "b6", txcfg, b6),
      VRX_FLAG("TXCFG", "b5", txcfg, b5),
      VRX_VALUE("TXCFG", "b4_2", kU8, txcfg, b4_2),
      VRX_VALUE("TXCFG", "b1_0", kU8, txcfg, b1_0),
      VRX_FLAG("PLLCFG", "b7", pllcfg, b7),
      VRX_FLAG("PLLCFG", "b5", pllcfg, b5),
      VRX_FLAG("PLLCFG", "b0", pllcfg, b0),
      VRX_VALUE("PLLCFG", "b4_3", kU8, pllcfg, b4_3),
      VRX_VALUE("PLLCFG", "b2_1", kU8, pllcfg, b2_1),
      VRX_VALUE("FREQNCO", "frequency", kI32, freqnco, frequency),
      {"FREQNCO", "clock", kU32, false, false, true,
       offsetof(CallRecords, clock)},
      {"FREQNCO", "multiplier_code", kU8, false, false, false,
       offsetof(CallRecords, multiplier_code)},
      VRX_VALUE("PHINCO", "b15_0", kU16, phinco, b15_0),
  };
  for (auto&& more : {dac_cfg("DAC_A_CFG", offsetof(CallRecords, dac_a_cfg)),
                      dac_cfg("DAC_B_CFG", offsetof(CallRecords, dac_b_cfg)),
                      dac_aux("DAC_A_AUX", offsetof(CallRecords, dac_a_aux)),
                      dac_aux("DAC_B_AUX", offsetof(CallRecords, dac_b_aux))})
    fields.insert(fields.end(), more.begin(), more.end());
  // The minus entries are written out since the VRX_TEST macros fix the block to DAC_Current.
  const std::vector<RecordField> test_registers = {
      VRX_TEST_FLAG("PLLTest.b7", pll_test, b7),
      VRX_TEST_FLAG("PLLTest.b6", pll_test, b6),
      VRX_TEST_VALUE("DACTest0.b7_1", dac_test0, b7_1),
      VRX_TEST_VALUE("DACTest1.b7_1", dac_test1, b7_1),
      VRX_TEST_VALUE("DACTest2.b7_5", dac_test2, b7_5),
      VRX_TEST_VALUE("DACTest2.b4_1", dac_test2, b4_1),
      VRX_TEST_VALUE("DACTest3.b7_5", dac_test3, b7_5),
      VRX_TEST_VALUE("DACTest3.b4_1", dac_test3, b4_1),
      VRX_TEST_FLAG("Functional_test.b6", functional_test, b6),
      VRX_TEST_FLAG("Functional_test.b5", functional_test, b5),
      VRX_TEST_FLAG("Functional_test.b4", functional_test, b4),
      VRX_TEST_VALUE("Functional_test.b3_0", functional_test, b3_0),
      {"minus", "b1", kI32, true, false, false, VRX_AT(minus, b1)},
      {"minus", "b0", kI32, true, false, false, VRX_AT(minus, b0)},
  };
  fields.insert(fields.end(), test_registers.begin(), test_registers.end());
  return fields;
}

#undef VRX_AT
#undef VRX_FLAG
#undef VRX_VALUE
#undef VRX_TEST_FLAG
#undef VRX_TEST_VALUE

// Built on first use and not changed afterwards: block_fields returns pointers to the elements,
// which a growing vector would invalidate.
const std::vector<RecordField>& all_fields() {
  static const std::vector<RecordField> fields = make_fields();
  return fields;
}

unsigned bits_of(FieldType type) {
  switch (type) {
    case FieldType::kUint8:
      return 8;
    case FieldType::kUint16:
      return 16;
    case FieldType::kInt32:
    case FieldType::kUint32:
      break;
  }
  return 32;
}

}  // namespace

const std::vector<std::string_view>& set_blocks() {
  static const std::vector<std::string_view> blocks = {
      "COMMon",    "TXCFG",     "PLLCFG",     "FREQNCO",
      "PHINCO",    "DAC_A_CFG", "DAC_B_CFG",  "DAC_A_AUX",
      "DAC_B_AUX", "minus",     "DAC_Current"};
  return blocks;
}

// Leaves out minus and DAC_Current, which set_blocks has.
const std::vector<std::string_view>& write_blocks() {
  static const std::vector<std::string_view> blocks = {
      "COMMon",    "TXCFG",     "PLLCFG",    "FREQNCO",  "PHINCO",
      "DAC_A_CFG", "DAC_B_CFG", "DAC_A_AUX", "DAC_B_AUX"};
  return blocks;
}

// Returns the list's own spelling, not the caller's: common gives COMMon. The result is empty when
// nothing matches.
std::string_view find_block(std::string_view block,
                            const std::vector<std::string_view>& among) {
  for (const std::string_view known : among)
    if (equal_ignoring_case(known, block)) return known;
  return {};
}

// Compares block exactly, so a name in another letter case has to go through find_block first; an
// unknown one gives an empty list. for_write drops the fields not marked in_write_reg.
std::vector<const RecordField*> block_fields(std::string_view block,
                                             bool for_write) {
  std::vector<const RecordField*> fields;
  for (const RecordField& field : all_fields())
    if (field.block == block && (!for_write || field.in_write_reg))
      fields.push_back(&field);
  return fields;
}

const RecordField* find_field(const std::vector<const RecordField*>& fields,
                              std::string_view name) {
  for (const RecordField* field : fields)
    if (equal_ignoring_case(field->name, name)) return field;
  return nullptr;
}

std::string field_names(const std::vector<const RecordField*>& fields) {
  std::string names;
  for (const RecordField* field : fields)
    names.append(names.empty() ? "" : " ").append(field->name);
  return names;
}

// Widens to 64 bits so that one type holds both signed and unsigned 32-bit fields: the bytes ff ff
// ff ff read as -1 from a kInt32 field and as 4294967295 from a kUint32 one. memcpy avoids reading
// the bytes through a pointer of another type.
std::int64_t field_value(const CallRecords& records, const RecordField& field) {
  const auto* at =
      reinterpret_cast<const unsigned char*>(&records) + field.offset;
  switch (field.type) {
    case FieldType::kUint8:
      return *at;
    case FieldType::kUint16: {
      std::uint16_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case FieldType::kInt32: {
      std::int32_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case FieldType::kUint32:
      break;
  }
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Does no range check: 256 stored in a kUint8 field leaves 0.
void store_field(CallRecords& records, const RecordField& field,
                 std::int64_t value) {
  auto* at = reinterpret_cast<unsigned char*>(&records) + field.offset;
  // Two's complement: the low bits are the bit pattern of the field.
  const auto bits = static_cast<std::uint64_t>(value);
  switch (field.type) {
    case FieldType::kUint8:
      *at = static_cast<std::uint8_t>(bits);
      return;
    case FieldType::kUint16: {
      const auto narrow = static_cast<std::uint16_t>(bits);
      std::memcpy(at, &narrow, sizeof narrow);
      return;
    }
    case FieldType::kInt32:
    case FieldType::kUint32:
      break;
  }
  const auto narrow = static_cast<std::uint32_t>(bits);
  std::memcpy(at, &narrow, sizeof narrow);
}

// A kInt32 field takes both the signed and the unsigned reading of 32 bits: 4294967295 passes, and
// store_field then leaves -1. For kUint8 the limits are 0 and 256 - 1 = 255.
bool fits_field(const RecordField& field, std::int64_t value) {
  const unsigned bits = bits_of(field.type);
  // The one is 64 bits wide because a shift by 32 would be undefined for a 32-bit int.
  const std::int64_t top = (std::int64_t{1} << bits) - 1;
  const std::int64_t bottom =
      field.type == FieldType::kInt32 ? -(std::int64_t{1} << (bits - 1)) : 0;
  return value >= bottom && value <= top;
}

// The texts have to agree with the limits that fits_field computes.
std::string field_range(const RecordField& field) {
  switch (field.type) {
    case FieldType::kUint8:
      return "0..255 (8 bits)";
    case FieldType::kUint16:
      return "0..65535 (16 bits)";
    case FieldType::kUint32:
      return "0..4294967295 (32 bits)";
    case FieldType::kInt32:
      break;
  }
  return "-2147483648..4294967295 (32 bits)";
}

// Reads the values at once and keeps no reference to the records; before_[i] belongs to
// fields_[i]. The field pointers have to stay valid for the snapshot's life, as those from
// block_fields do.
FieldSnapshot::FieldSnapshot(const CallRecords& records,
                             std::vector<const RecordField*> fields)
    : fields_(std::move(fields)) {
  for (const RecordField* field : fields_)
    before_.push_back(field_value(records, *field));
}

// Goes through the fields in their saved order and returns those that differ, each with its old
// and new value; an empty result means that none of them changed.
std::vector<LimitedField> FieldSnapshot::limited(
    const CallRecords& after) const {
  std::vector<LimitedField> changed;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::int64_t now = field_value(after, *fields_[i]);
    if (now != before_[i]) changed.push_back({fields_[i], before_[i], now});
  }
  return changed;
}

// Wide fields in hexadecimal, as their maxima (0x7ff, 0x3ff) are known.
std::string describe_limited(const LimitedField& limited, bool qualified) {
  // A kUint8 value is shown in decimal, so a qualified message can read DAC_A_CFG.b13_8: 70 was
  // limited to 63.
  const auto show = [&](std::int64_t value) {
    return limited.field->type == FieldType::kUint8
               ? std::to_string(value)
               : hex(static_cast<std::uint64_t>(value), 1);
  };
  std::string text =
      qualified ? std::string(limited.field->block) + "." : std::string();
  return text + std::string(limited.field->name) + ": " + show(limited.given) +
         " was limited to " + show(limited.sent);
}

}  // namespace vrxtool
