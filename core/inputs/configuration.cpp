#include "inputs/configuration.h"

#include <map>

#include "inputs/configuration_reader.h"
#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

std::string write_block_list() {
  std::string names;
  for (const std::string_view block : write_blocks())
    names.append(" ").append(block);
  return names;
}

// Every error names the field and shows the value as it was written.
std::int64_t config_number(const RecordField& field, const ConfigValue& value,
                           const std::string& where) {
  using Kind = ConfigValue::Kind;
  // Beyond 64 bits, of any length: above or below the field, as set says.
  if (value.kind == Kind::kInteger && value.beyond_64_bits)
    return parse_field_value(field, value.text, where);
  if (value.kind == Kind::kBoolean) return value.boolean ? 1 : 0;
  if (value.kind == Kind::kString) {
    // Shown cut, as it came from a file.
    if (!parse_number(value.text, true) && !is_number_text(value.text, true))
      throw bad_input(where + ": " + field.name + " value '" +
                      printable(value.text) +
                      "' is not a number (decimal, or hex with 0x)");
    return parse_field_value(field, value.text, where);
  }
  if (value.kind == Kind::kInteger && value.fits_int64) {
    check_fits(field, value.integer, where);
    return value.integer;
  }
  if (value.kind == Kind::kInteger)
    throw bad_input(where + ": " + std::string(field.name) + " " + value.text +
                    " does not fit the field: " + field_range(field));
  throw bad_input(where + ": " + std::string(field.name) +
                  " must be a whole number (or a \"0x..\" string), not " +
                  printable(value.text));
}

std::string unknown_field_hint(std::string_view block, const std::string& key) {
  if (block == "FREQNCO" && (key == "clock" || key == "multiplier_code"))
    return "; write_reg sends frequency unchanged as the register value and "
           "takes no clock";
  return {};
}

// Every bad value of a file is told, one line each, in the file's order.
using Faults = std::vector<CoreError>;

void read_block(std::string_view block, const ConfigRecord& record,
                const std::string& name, Configuration& read, Faults& faults) {
  CallRecords& records = read.records;
  const std::vector<const RecordField*> fields = block_fields(block, true);
  std::map<const RecordField*, int> seen;  // field -> line
  for (const ConfigField& given : record.fields) {
    const std::string where =
        name + ":" + std::to_string(given.line) + ": " + std::string(block);
    const RecordField* field = find_field(fields, given.key);
    const std::string path =
        std::string(block) + "." + (field ? field->name : given.key);
    if (field == nullptr) {
      faults.push_back(bad_input(where + ": unknown field '" +
                                 printable(given.key) +
                                 "' (fields: " + field_names(fields) + ")" +
                                 unknown_field_hint(block, given.key))
                           .at_line(given.line)
                           .naming(path));
      continue;
    }
    if (const auto first = seen.find(field); first != seen.end()) {
      faults.push_back(bad_input(where + ": " + std::string(field->name) +
                                 " is given twice (first at line " +
                                 std::to_string(first->second) + ")")
                           .at_line(given.line)
                           .naming(path));
      continue;
    }
    seen.emplace(field, given.line);
    std::int64_t number = 0;
    try {
      number = config_number(*field, given.value, where);
    } catch (CoreError& error) {
      faults.push_back(error.at_line(given.line).naming(path));
      continue;
    }
    store_field(records, *field, number);
    if (const std::string note = flag_note(*field, number, true); !note.empty())
      read.notes.push_back(note);
  }
  for (const RecordField* field : fields) {
    const std::string left_out = left_out_by_write_reg(*field);
    if (!left_out.empty() && field_value(records, *field) != 0)
      read.left_out.push_back("note: " + std::string(block) + "." +
                              field->name + " is not sent by write_reg (" +
                              left_out + " goes out as 0); use `set " +
                              std::string(block) + "` for it");
  }
}

// One error for all: their messages a line each, their lines; the line and
// the field it names are the first one's.
CoreError all_of(const Faults& faults) {
  if (faults.size() == 1) return faults.front();
  std::string message;
  std::vector<int> lines;
  for (const CoreError& fault : faults) {
    message.append(message.empty() ? "" : "\n").append(fault.message());
    if (fault.line) lines.push_back(*fault.line);
  }
  CoreError all = bad_input(message);
  all.line = faults.front().line;
  all.field = faults.front().field;
  all.lines = lines;
  return all;
}

// Names given twice in another case (TXCFG beside txcfg, B7 beside b7) are
// refused here; the reader refuses them written alike.
}  // namespace

Configuration parse_configuration(const std::string& text,
                                  const std::string& name) {
  const std::vector<ConfigRecord> document =
      read_configuration_json(text, name, write_block_list());
  Configuration read;
  Faults faults;
  std::map<std::string_view, int> seen;  // block -> line
  for (const ConfigRecord& record : document) {
    const std::string_view block = find_block(record.key, write_blocks());
    const std::string where = name + ":" + std::to_string(record.line) + ": ";
    if (block.empty()) {
      const bool other = !find_block(record.key, set_blocks()).empty();
      faults.push_back(
          bad_input(where +
                    (other ? "'" + record.key +
                                 "' is not written by write_reg "
                                 "(use `vrx5120 set " +
                                 record.key + "`)"
                           : "unknown record '" + printable(record.key) + "'") +
                    " (records:" + write_block_list() + ")")
              .at_line(record.line)
              .naming(record.key));
      continue;
    }
    if (const auto first = seen.find(block); first != seen.end()) {
      faults.push_back(bad_input(where + std::string(block) +
                                 " is given twice (first at line " +
                                 std::to_string(first->second) + ")")
                           .at_line(record.line)
                           .naming(std::string(block)));
      continue;
    }
    seen.emplace(block, record.line);
    read_block(block, record, name, read, faults);
  }
  for (const std::string_view block : write_blocks())
    if (seen.count(block) == 0)
      faults.push_back(
          bad_input(name + ": no " + std::string(block) +
                    " record; write_reg writes all nine:" + write_block_list())
              .naming(std::string(block)));
  if (!faults.empty()) throw all_of(faults);
  return read;
}

}  // namespace vrxcore
