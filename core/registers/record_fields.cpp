#include "registers/record_fields.h"

#include <cstring>

#include "blocks/register_map.h"
#include "registers/register_layout.h"
#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

namespace blocks = vrx::blocks;

constexpr std::string_view kTestRegisterBlock = "DAC_Current";

bool is_test_register(const blocks::Run* run) {
  for (const blocks::Run* test : blocks::kTestRegisterRuns)
    if (test == run) return true;
  return false;
}

FieldType type_of(const blocks::Field& field) {
  switch (field.type) {
    case blocks::FieldType::kUint8:
      return FieldType::kUint8;
    case blocks::FieldType::kUint16:
      return FieldType::kUint16;
    case blocks::FieldType::kInt32:
      break;
  }
  return FieldType::kInt32;
}

// Every field of every run, by block; DAC_Current's qualified by record.
std::vector<RecordField> make_fields() {
  std::vector<RecordField> fields;
  for (const vrxcoreabi::RunRecord& record : vrxcoreabi::kRunRecords) {
    const bool test = is_test_register(record.run);
    const std::string_view block =
        test ? kTestRegisterBlock : std::string_view(record.run->name);
    const bool in_write_reg = !find_block(block, write_blocks()).empty();
    for (const blocks::Field& field : record.run->fields)
      fields.push_back(
          {block,
           test ? std::string(record.run->name) + "." + field.member
                : std::string(field.member),
           type_of(field), field.kind == blocks::FieldKind::kFlag, in_write_reg,
           false, record.offset + field.offset, record.run, &field});
    // FREQNCO's scalar arguments, which write_reg does not take.
    if (record.run == &blocks::kFreqNco) {
      fields.push_back({block, "clock", FieldType::kUint32, false, false, true,
                        offsetof(CallRecords, clock)});
      fields.push_back({block, "multiplier_code", FieldType::kUint8, false,
                        false, false, offsetof(CallRecords, multiplier_code)});
    }
  }
  return fields;
}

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

std::string_view test_register_block() { return kTestRegisterBlock; }

const std::vector<std::string_view>& write_blocks() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const blocks::FullWriteStep& step : blocks::kFullWriteSteps)
      list.emplace_back(step.run->name);
    return list;
  }();
  return names;
}

// The nine block exports, then minus and DAC_Current.
const std::vector<std::string_view>& set_blocks() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list = write_blocks();
    list.emplace_back(blocks::kMinus.name);
    list.push_back(kTestRegisterBlock);
    return list;
  }();
  return names;
}

std::string_view find_block(std::string_view block,
                            const std::vector<std::string_view>& among) {
  for (const std::string_view known : among)
    if (equal_ignoring_case(known, block)) return known;
  return {};
}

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

namespace {

std::int64_t top_of(const RecordField& field) {
  return (std::int64_t{1} << bits_of(field.type)) - 1;
}
std::int64_t bottom_of(const RecordField& field) {
  return field.type == FieldType::kInt32
             ? -(std::int64_t{1} << (bits_of(field.type) - 1))
             : 0;
}

}  // namespace

bool fits_field(const RecordField& field, std::int64_t value) {
  return value >= bottom_of(field) && value <= top_of(field);
}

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

std::int64_t parse_field_value(const RecordField& field, std::string_view text,
                               const std::string& where) {
  const auto value = parse_number(text, true);
  // Beyond 64 bits: its sign tells which end of the field it passed.
  if (!value && is_number_text(text, true))
    throw bad_input(
        where + ": " + std::string(field.name) + " " + printable(text) +
        (text.front() == '-' ? " is below " + std::to_string(bottom_of(field))
                             : " is above " + std::to_string(top_of(field))) +
        ": the field takes " + field_range(field));
  if (!value)
    throw bad_input(where + ": " + std::string(field.name) + " value '" +
                    printable_name(text) +
                    "' is not a number (decimal, or hex with 0x)");
  check_fits(field, *value, where);
  return *value;
}

void check_fits(const RecordField& field, std::int64_t value,
                const std::string& where) {
  if (!fits_field(field, value))
    throw bad_input(where + ": " + std::string(field.name) + " " +
                    std::to_string(value) +
                    " does not fit the field: " + field_range(field));
}

std::string left_out_by_write_reg(const RecordField& field) {
  if (field.packed_as == nullptr || !field.in_write_reg) return {};
  for (const blocks::FullWriteStep& step : blocks::kFullWriteSteps) {
    if (step.run->address != field.run->address) continue;
    for (const blocks::Field& sent : step.run->fields)
      if (std::string_view(sent.member) == field.packed_as->member) return {};
  }
  const blocks::BitSlice& slice = field.packed_as->slices[0];
  const std::string bits = slice.msb == slice.lsb
                               ? "bit " + std::to_string(slice.lsb)
                               : "bits " + std::to_string(slice.msb) + ".." +
                                     std::to_string(slice.lsb);
  return bits + " of register " + hex(field.run->address);
}

std::string flag_note(const RecordField& field, std::int64_t value,
                      bool qualified) {
  if (!field.flag || value == 0 || value == 1) return {};
  return "note: " +
         (qualified ? std::string(field.block) + "." : std::string()) +
         std::string(field.name) + " is " + std::to_string(value) +
         ", not 0 or 1: flags are shifted into place unmasked";
}

FieldSnapshot::FieldSnapshot(const CallRecords& records,
                             std::vector<const RecordField*> fields)
    : fields_(std::move(fields)) {
  for (const RecordField* field : fields_)
    before_.push_back(field_value(records, *field));
}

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
  const auto show = [&](std::int64_t value) {
    return limited.field->type == FieldType::kUint8
               ? std::to_string(value)
               : hex(static_cast<std::uint64_t>(value), 1);
  };
  std::string text =
      qualified ? std::string(limited.field->block) + "." : std::string();
  return text + limited.field->name + ": " + show(limited.given) +
         " was limited to " + show(limited.sent);
}

}  // namespace vrxcore
