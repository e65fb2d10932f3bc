/*
 * Turns the words of a `set` command into a filled BlockSetting, or throws a CoreError that names
 * the block and, where one is known, the field. check_block_setting resolves the block name first,
 * then looks up the block's fields and refuses an empty list unless zero is given. Only then does
 * assign_fields parse and store each word in turn. No partly filled setting reaches the caller,
 * because every refusal is an exception.
 */
#include "inputs/set_assignments.h"

#include <set>

#include "text/core_error.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

// Fills the block's records from "field=value" words; every field not given
// stays 0.
void assign_fields(BlockSetting& setting,
                   const std::vector<std::string>& assignments) {
  const std::vector<const RecordField*>& fields = setting.fields;
  const std::string block(setting.block);
  const std::string where = "set " + block;
  const auto refused = [&](const std::string& message,
                           const std::string& field) {
    CoreError error = bad_input(message);
    error.block = block;
    if (!field.empty()) error.field = field;
    return error;
  };
  // Keyed by the field found, not by the word typed, so any two words that find_field resolves to
  // one field count as a repeat.
  std::set<const RecordField*> given;
  for (const std::string& assignment : assignments) {
    // Only the first '=' cuts: "b7=1=2" is field b7 with the text "1=2", which parse_field_value
    // then judges.
    const auto equals = assignment.find('=');
    if (equals == std::string::npos)
      throw refused(where + ": '" + printable_name(assignment) +
                        "' is not field=value (fields: " + field_names(fields) +
                        ")",
                    "");
    const std::string name = assignment.substr(0, equals);
    const RecordField* field = find_field(fields, name);
    if (field == nullptr)
      throw refused(where + ": unknown field '" + printable_name(name) +
                        "' (fields: " + field_names(fields) + ")",
                    name);
    if (!given.insert(field).second)
      throw refused(where + ": " + field->name + " is given twice",
                    field->name);
    std::int64_t value = 0;
    try {
      value = parse_field_value(*field, assignment.substr(equals + 1), where);
    } catch (CoreError& error) {
      // The error is caught by reference and rethrown with a bare throw, so the block and field
      // added here travel with the same object.
      error.block = block;
      error.field = field->name;
      throw;
    }
    store_field(setting.records, *field, value);
    if (const std::string note = flag_note(*field, value, false); !note.empty())
      setting.notes.push_back(note);
  }
  // Checked after the loop, so it holds for an empty list too: zero does not excuse a required
  // field.
  for (const RecordField* field : fields)
    if (field->required && given.count(field) == 0)
      throw refused(where + ": " + field->name + "=... is required",
                    field->name);
}

}  // namespace

std::string block_names(const std::vector<std::string_view>& blocks) {
  std::string names;
  for (const std::string_view block : blocks)
    names.append(names.empty() ? "" : " ").append(block);
  return names;
}

BlockSetting check_block_setting(const std::string& name,
                                 const std::vector<std::string>& assignments,
                                 bool zero) {
  const std::string_view block = find_block(name, set_blocks());
  if (block.empty())
    throw bad_input("unknown block '" + printable_name(name) +
                    "' (blocks: " + block_names(set_blocks()) + ")");
  const std::vector<const RecordField*> fields = block_fields(block, false);
  // All zeros is rarely meant; say so to send it.
  if (assignments.empty() && !zero) {
    CoreError error =
        bad_input("set " + std::string(block) + ": no field given (fields: " +
                  field_names(fields) + "); --zero sends every field as 0");
    error.block = std::string(block);
    throw error;
  }
  // The empty braces start the records and notes blank; assign_fields writes only the fields
  // named.
  BlockSetting setting{block, fields, {}, {}};
  assign_fields(setting, assignments);
  return setting;
}

}  // namespace vrxcore
