// The input ops: configurations, tables, set's assignments, numbers.
#include <map>

#include "abi/dispatch.h"
#include "abi/records_json.h"
#include "coreabi/text_bytes.h"
#include "inputs/configuration.h"
#include "inputs/register_table.h"
#include "inputs/set_assignments.h"
#include "spi/command_byte.h"
#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

// rows, warnings, and what a read-back should find: register -> [value,
// line] of the last row that writes it (a row with the read flag writes
// nothing; the data lands at the address whatever the length code says).
Json table_json(const RegisterTable& table) {
  Json rows = Json::array();
  std::map<int, std::pair<int, int>> expected;
  for (const TableRow& row : table.rows) {
    rows.push_back({row.line, row.command, row.value});
    if (!vrx::spi::is_read(row.command))
      expected[vrx::spi::register_of(row.command)] = {row.value, row.line};
  }
  Json expect = Json::array();
  for (const auto& [address, value] : expected)
    expect.push_back({address, value.first, value.second});
  return {{"rows", rows}, {"warnings", table.warnings}, {"expected", expect}};
}

}  // namespace

// The input is the raw data, parsed under the given name. Values and records are then answered
// over the same write_blocks() list, so the two parts cover the same blocks.
Json op_configuration(const Json& request, std::string_view data) {
  const std::string name = text_argument_or(request, "name", "<configuration>");
  // Declared outside the try so that the answer below can still use it; the handler has no path
  // that falls through to that answer.
  Configuration read;
  try {
    read = parse_configuration(std::string(data), name);
  } catch (CoreError& error) {
    // A mapping made into JSON by the caller has no lines of its own:
    // "name: ..." and no line, where a file's refusal says "name:3: ...".
    if (!flag_argument(request, "mapping")) throw;
    // Each fault's line of the message.
    const std::string prefix = name + ":";
    std::string message = error.message();
    // at stands on the first character of a message line in each pass. An error without a line
    // number skips the loop and keeps its message as it is, and npos ends the loop because it is
    // never below size().
    for (std::size_t at = 0; error.line && at < message.size();) {
      if (message.compare(at, prefix.size(), prefix) == 0) {
        const std::size_t number = at + prefix.size();
        // With the name "name", the line "name:3: bad" has number 5 and digits 6, so erase(5, 2)
        // drops "3:" and leaves "name: bad".
        const std::size_t digits =
            message.find_first_not_of("0123456789", number);
        // At least one digit followed by ": " is required. A line that has no number after the
        // name, or whose digits run to the end of the message, stays unchanged.
        if (digits != std::string::npos && digits > number &&
            message.compare(digits, 2, ": ") == 0)
          message.erase(number, digits + 1 - number);
      }
      // Searched after the erase, so the position fits the shortened message. The erase takes out
      // digits and one colon, never a line break, so the line count stays the same.
      const std::size_t end = message.find('\n', at);
      at = end == std::string::npos ? end : end + 1;
    }
    // The new error takes over the status, the edited message and the field; the caught error's
    // line number is not copied.
    CoreError plain(error.status(), message);
    plain.field = error.field;
    throw plain;
  }
  return {{"values", values_json(read.records, write_blocks(), true)},
          {"records", records_json(read.records, write_blocks())},
          {"notes", read.notes},
          {"left_out", read.left_out}};
}

// The table's text comes from the raw data; the request supplies no more than the name to parse it
// under.
Json op_table(const Json& request, std::string_view data) {
  const std::string name = text_argument_or(request, "name", "<table>");
  return table_json(parse_register_table(std::string(data), name));
}

// The same answer as op_table, by way of table_json, but built from rows held in the request
// instead of from text.
Json op_table_rows(const Json& request, std::string_view) {
  const std::string name = text_argument_or(request, "name", "rows");
  const Json& rows = argument(request, "rows");
  // Just the outer list is checked here; the rows themselves are passed on to table_of_rows.
  if (!rows.is_array())
    throw bad_input("vrx5120 core: bad request: \"rows\" must be a list");
  return table_json(table_of_rows(nlohmann::json(rows), name));
}

// Both input forms become "name=value" text in one list, "assignments" first and "fields" after
// them, so check_block_setting has a single form to deal with. A request may use both forms, or
// neither, which leaves the list empty.
Json op_set(const Json& request, std::string_view) {
  const std::string block = text_argument(request, "block");
  std::vector<std::string> assignments;
  if (const auto given = request.find("assignments"); given != request.end()) {
    if (!given->is_array())
      throw bad_input(
          "vrx5120 core: bad request: \"assignments\" must be a list");
    for (const Json& word : *given) {
      std::optional<std::string> text = vrxcoreabi::text_of(word);
      if (!text)
        throw bad_input(
            "vrx5120 core: bad request: an assignment must be a string");
      assignments.push_back(std::move(*text));
    }
  }
  // Or as [name, value] pairs, a value a JSON whole number, boolean or text.
  if (const auto given = request.find("fields"); given != request.end()) {
    if (!given->is_array())
      throw bad_input("vrx5120 core: bad request: \"fields\" must be a list");
    for (const Json& pair : *given) {
      // The shape is tested before pair[0] is touched, and the size of exactly 2 is also what
      // makes pair[1] valid further down.
      const std::optional<std::string> name =
          pair.is_array() && pair.size() == 2 ? vrxcoreabi::text_of(pair[0])
                                              : std::nullopt;
      if (!name)
        throw bad_input(
            "vrx5120 core: bad request: a field is a [name, value] pair");
      const Json& value = pair[1];
      std::string text;
      // Text is kept as written, a boolean becomes 1 or 0, and a whole number its decimal digits:
      // ["b7", true] gives "b7=1". A JSON float is refused even when it is whole, such as 2.0.
      if (const auto given_text = vrxcoreabi::text_of(value))
        text = *given_text;
      else if (value.is_boolean())
        text = value.get<bool>() ? "1" : "0";
      else if (value.is_number_integer())
        text = value.dump();
      else
        throw bad_input("vrx5120 core: bad request: the value of " +
                        printable_name(*name) +
                        " must be a whole number, a boolean or text");
      assignments.push_back(*name + "=" + text);
    }
  }
  const BlockSetting setting =
      check_block_setting(block, assignments, flag_argument(request, "zero"));
  const std::vector<std::string_view> blocks{setting.block};
  // values_json nests fields under the block's name. With one block asked for, that level is taken
  // off by looking up the same name again.
  return {{"block", std::string(setting.block)},
          {"values", values_json(setting.records, blocks, false)
                         .at(std::string(setting.block))},
          {"records", records_json(setting.records, blocks)},
          {"notes", setting.notes}};
}

Json op_blocks(const Json&, std::string_view) {
  // The flag is passed on to block_fields, so each list names the fields that belong to its own
  // use: false for set, true for write.
  const auto list = [](const std::vector<std::string_view>& names,
                       bool for_write) {
    Json out = Json::array();
    for (const std::string_view block : names) {
      Json fields = Json::array();
      for (const RecordField* field : block_fields(block, for_write))
        fields.push_back(field->name);
      out.push_back({{"name", std::string(block)}, {"fields", fields}});
    }
    return out;
  };
  return {{"set", list(set_blocks(), false)},
          {"write", list(write_blocks(), true)},
          {"test_registers", std::string(test_register_block())}};
}

// Without a block the text is read as a bare number; with one it is read as the value of that
// block's field. The "negative" flag matters in the first case alone.
Json op_number(const Json& request, std::string_view) {
  const bool negative = flag_argument(request, "negative");
  const auto block_given = request.find("block");
  std::string text;
  // "value" wins over "text" when both are given. It is turned back into text so that both go
  // through the same parsing below; -5 becomes "-5".
  if (const auto value = request.find("value"); value != request.end()) {
    // A JSON number or boolean, as a configuration holds it.
    if (value->is_boolean())
      text = value->get<bool>() ? "1" : "0";
    else if (value->is_number_integer())
      text = value->dump();
    else
      throw bad_input(
          "vrx5120 core: bad request: \"value\" must be a whole number");
  } else {
    text = text_argument(request, "text");
  }
  // An explicit null counts as no block.
  if (block_given == request.end() || block_given->is_null()) {
    // Text that does not parse is not an error here: the answer's value is null. The test is on
    // the optional, not on the number, so a parsed 0 is answered as 0.
    const auto number = parse_number(text, negative);
    return {{"value", number ? Json(*number) : Json(nullptr)},
            {"number_text", is_number_text(text, negative)}};
  }
  const std::string block_name = text_argument(request, "block");
  // The search covers the blocks of set, and an empty view means no match.
  const std::string_view block = find_block(block_name, set_blocks());
  if (block.empty())
    throw bad_input("unknown block '" + printable_name(block_name) + "'");
  const std::string field_name = text_argument(request, "field");
  const std::vector<const RecordField*> fields = block_fields(block, false);
  const RecordField* field = find_field(fields, field_name);
  if (field == nullptr)
    throw bad_input("set " + std::string(block) + ": unknown field '" +
                    printable_name(field_name) +
                    "' (fields: " + field_names(fields) + ")");
  const std::string where =
      text_argument_or(request, "where", "set " + std::string(block));
  // The error is caught by reference and rethrown with a bare throw, so the same object travels on
  // with its block and field filled in.
  try {
    const std::int64_t value = parse_field_value(*field, text, where);
    return {{"value", value},
            {"note", flag_note(*field, value, false)},
            {"field", field->name}};
  } catch (CoreError& error) {
    error.block = std::string(block);
    error.field = field->name;
    throw;
  }
}

}  // namespace vrxcore
