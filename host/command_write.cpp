// vrx5120 write CONFIG.json: the whole configuration through write_reg from
// the nine records by field name.
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "background_call.h"
#include "commands.h"
#include "input_file.h"
#include "numbers.h"
#include "record_fields.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

using nlohmann::json;
// Used by the progress line alone, as the shown total and as the divisor of the fraction done; it
// does not limit the call.
constexpr double kWriteSeconds = 2.55;  // write_reg's settling waits

// Each name carries its own leading space, so messages append the result directly after "records"
// or "records:".
std::string write_block_list() {
  std::string names;
  for (const std::string_view block : write_blocks())
    names.append(" ").append(block);
  return names;
}

// Accepts a boolean as 1 or 0, a whole number, or a string that parse_field_value reads, and
// refuses every other JSON type. where is the "file: record" prefix of the messages.
std::int64_t json_value(const RecordField& field, const json& value,
                        const std::string& where) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  // Converting an unsigned value above INT64_MAX would wrap: 18446744073709551615 would become -1.
  // Such a value is therefore checked as INT64_MAX before the conversion.
  if (value.is_number_integer()) {
    // Values beyond 64 bits come back from the parser as unsigned.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      check_fits(field, INT64_MAX, where);
    const auto number = value.get<std::int64_t>();
    check_fits(field, number, where);
    return number;
  }
  if (value.is_string())
    return parse_field_value(field, value.get<std::string>(), where);
  // Floating-point numbers end here, even whole ones such as 1.0, as do null, arrays and objects.
  throw bad_input(where + ": " + std::string(field.name) +
                  " must be a whole number (or a \"0x..\" string), not " +
                  value.dump());
}

// Returns text to append to the unknown-field message, or an empty string. Both keys are ones that
// `set FREQNCO` takes, so they are easily carried over into a configuration.
std::string unknown_field_hint(std::string_view block, const std::string& key) {
  if (block == "FREQNCO" && (key == "clock" || key == "multiplier_code"))
    return "; write_reg sends frequency unchanged as the register value and "
           "takes no clock";
  return {};
}

// Stores the members of one JSON object into records. A field missing from the object is not
// refused; it keeps the value that records came with.
void read_block(std::string_view block, const json& object,
                const std::string& where, CallRecords& records) {
  if (!object.is_object())
    throw bad_input(where + ": must be an object of field: value");
  const std::vector<const RecordField*> fields = block_fields(block, true);
  // Holds the fields found, not the key texts, so two keys that find_field resolves to one field
  // count as given twice. An identical key repeated in the file does not get this far:
  // nlohmann::json keeps a single member for it.
  std::set<const RecordField*> given;
  for (const auto& [key, value] : object.items()) {
    const RecordField* field = find_field(fields, key);
    if (field == nullptr)
      throw bad_input(where + ": unknown field '" + key +
                      "' (fields: " + field_names(fields) + ")" +
                      unknown_field_hint(block, key));
    if (!given.insert(field).second)
      throw bad_input(where + ": " + std::string(field->name) +
                      " is given twice");
    const std::int64_t number = json_value(*field, value, where);
    store_field(records, *field, number);
    if (const std::string note = flag_note(*field, number, true); !note.empty())
      std::cerr << note << "\n";
  }
  // Runs once the whole object is stored, because it looks at the final value of each field. A
  // field that is 0 needs no note, as 0 is what goes out anyway.
  for (const RecordField* field : fields) {
    const std::string left_out = left_out_by_write_reg(*field);
    if (!left_out.empty() && field_value(records, *field) != 0)
      std::cerr << "note: " << block << "." << field->name
                << " is not sent by write_reg (" << left_out
                << " goes out as 0); use `set " << block << "` for it\n";
  }
}

// Builds the records from the text or throws bad_input; nothing is sent here. The records may come
// in any order, but each name in write_blocks() must be present. name only labels the messages.
CallRecords parse_configuration(const std::string& text,
                                const std::string& name) {
  json document;
  try {
    // No callback is given, and the third argument makes a syntax error throw, which the handler
    // turns into bad_input.
    document = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& error) {
    throw bad_input(name + ": not valid JSON: " + error.what());
  }
  if (!document.is_object())
    throw bad_input(name + ": must be an object with the records" +
                    write_block_list());
  CallRecords records;
  // Keeps the names find_block returned rather than the keys of the file, so the check for missing
  // records can look up the write_blocks() names directly.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : document.items()) {
    const std::string_view block = find_block(key, write_blocks());
    // An empty name means no match. The second lookup only selects the message: a record that
    // `set` knows is pointed there, any other is called unknown.
    if (block.empty()) {
      const bool other = !find_block(key, set_blocks()).empty();
      throw bad_input(name + ": " +
                      (other ? "'" + key +
                                   "' is not written by write_reg "
                                   "(use `vrx5120 set " +
                                   key + "`)"
                             : "unknown record '" + key + "'") +
                      " (records:" + write_block_list() + ")");
    }
    if (!seen.insert(block).second)
      throw bad_input(name + ": " + std::string(block) + " is given twice");
    read_block(block, value, name + ": " + std::string(block), records);
  }
  // Only after the loop is it known what is missing. The first absent record in write_blocks()
  // order is the one reported.
  for (const std::string_view block : write_blocks())
    if (seen.count(block) == 0)
      throw bad_input(
          name + ": no " + std::string(block) +
          " record; write_reg writes all nine:" + write_block_list());
  return records;
}

// The records go in by pointer, so any value the call changes in them is visible to the caller
// afterwards.
std::int32_t call_write_reg(Session& s, CallRecords& r) {
  return s.api.write_reg(s.handle, &r.common, &r.txcfg, &r.pllcfg, &r.freqnco,
                         &r.phinco, &r.dac_a_cfg, &r.dac_b_cfg, &r.dac_a_aux,
                         &r.dac_b_aux);
}

// On a terminal the call runs on a second thread so that the line can move.
std::int32_t write_with_progress(Session& s, CallRecords& records) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  // For example, 1.3 seconds gives "write_reg: 1.3 of 2.55 s".
  const auto text = [](double seconds) {
    char line[80];
    std::snprintf(line, sizeof line, "write_reg: %.1f of %.2f s", seconds,
                  kWriteSeconds);
    return std::string(line);
  };
  // Opened here, on this thread, where a failure to open can be reported.
  s.handle.get();
  std::int32_t result = 0;
  s.progress.update(s.progress.animated()
                        ? text(0)
                        : "write_reg: sending 9 register runs (2.55 s)",
                    0);
  if (s.progress.animated()) {
    // result is written by the first callback and read right after, so call_with_ticks must not
    // return before that callback has finished. The fraction passes 1 when the call takes longer
    // than expected: 2.8 s gives about 1.1.
    call_with_ticks(
        [&] { result = call_write_reg(s, records); },
        [&] { s.progress.update(text(elapsed()), elapsed() / kWriteSeconds); },
        std::chrono::milliseconds(100));
  } else {
    result = call_write_reg(s, records);
  }
  char done[80];
  std::snprintf(done, sizeof done, "write_reg: 9 register runs in %.2f s",
                elapsed());
  s.progress.finish(done);
  return result;
}

}  // namespace

// The text is parsed in full before the call, so a bad configuration throws with nothing sent by
// write_reg.
int write_configuration_text(Session& s, const std::string& text,
                             const std::string& name) {
  CallRecords records = parse_configuration(text, name);
  std::vector<const RecordField*> fields;
  for (const std::string_view block : write_blocks())
    for (const RecordField* field : block_fields(block, true))
      fields.push_back(field);
  // Must be taken before the call, since write_reg works on these same records; limited() then
  // compares the two states to report the fields that were changed.
  const FieldSnapshot before(records, fields);
  const std::int32_t result = write_with_progress(s, records);
  s.out << name << ": configuration written (9 register runs)\n";
  for (const LimitedField& limited : before.limited(records))
    s.out << "  " << describe_limited(limited, true) << "\n";
  check_result(result, "write_reg");
  return kExitOk;
}

int run_write(Session& s, const std::filesystem::path& path) {
  return write_configuration_text(
      s, read_input_file(path.string(), "configuration"),
      input_name(path.string()));
}

}  // namespace vrxtool
