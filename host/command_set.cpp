// vrx5120 set BLOCK field=value...: one block export with its record given
// by field names.
#include <iostream>
#include <set>

#include "block_calls.h"
#include "commands.h"
#include "field_values.h"
#include "numbers.h"
#include "record_fields.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

std::string block_list() {
  // Each name brings its own leading space, so the message puts none after "blocks:".
  std::string names;
  for (const std::string_view block : set_blocks())
    names.append(" ").append(block);
  return names;
}

// Fills the block's records from "field=value" words; every field not given
// stays 0.
void assign_fields(std::string_view block,
                   const std::vector<const RecordField*>& fields,
                   const std::vector<std::string>& assignments,
                   CallRecords& records) {
  const std::string where = "set " + std::string(block);
  // Remembers which fields were named, since a stored 0 looks the same as a field left out.
  std::set<const RecordField*> given;
  for (const std::string& assignment : assignments) {
    // Splits at the first '=': "b7=1=2" gives the name b7 and the text "1=2", which is left to the
    // value parser.
    const auto equals = assignment.find('=');
    if (equals == std::string::npos)
      throw bad_input(where + ": '" + assignment +
                      "' is not field=value (fields: " + field_names(fields) +
                      ")");
    const std::string name = assignment.substr(0, equals);
    const RecordField* field = find_field(fields, name);
    if (field == nullptr)
      throw bad_input(where + ": unknown field '" + name +
                      "' (fields: " + field_names(fields) + ")");
    // Compares the field found, not the text typed, so "B7=1 b7=0" counts as a repeat too.
    if (!given.insert(field).second)
      throw bad_input(where + ": " + std::string(field->name) +
                      " is given twice");
    // Throws on a value that does not fit, which gives store_field the fitting value it requires.
    const std::int64_t value =
        parse_field_value(*field, assignment.substr(equals + 1), where);
    store_field(records, *field, value);
    // The note goes to stderr, away from the result on stdout; the value is still used.
    if (const std::string note = flag_note(*field, value, false); !note.empty())
      std::cerr << note << "\n";
  }
  // Checked once all words are read, so their order does not matter.
  for (const RecordField* field : fields)
    if (field->required && given.count(field) == 0)
      throw bad_input(where + ": " + std::string(field->name) +
                      "=... is required");
}

std::string bytes_text(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes)
    text.append(text.empty() ? "" : " ").append(hex(byte));
  return text;
}

// DAC_Current and minus report no bytes; the simulated chip saw them.
std::string wire_text(const Session& s, std::size_t calls_before) {
  if (s.sim == nullptr) return "(this export reports no bytes)";
  // calls_before is the length of the call list before the export ran, so only the calls it caused
  // are printed, separated by "; ".
  const std::vector<vrxsim_call> calls = s.sim->calls();
  std::string text;
  for (std::size_t i = calls_before; i < calls.size(); ++i)
    text += (text.empty() ? "" : "; ") + bytes_text(wire_bytes(calls[i]));
  return text;
}

}  // namespace

// All names and values are checked before the library is called, so a typing error sends nothing
// to the chip.
int run_set(Session& s, const std::string& name,
            const std::vector<std::string>& assignments) {
  const std::string_view block = find_block(name, set_blocks());
  if (block.empty())
    throw bad_input("unknown block '" + name + "' (blocks:" + block_list() +
                    ")");
  const std::vector<const RecordField*> fields = block_fields(block, false);
  CallRecords records;
  assign_fields(block, fields, assignments, records);

  // Must be taken before the call, because the library writes limited values back into the same
  // records.
  const FieldSnapshot before(records, fields);
  const std::size_t calls_before = s.sim != nullptr ? s.sim->calls().size() : 0;
  const BlockCallResult call = call_block(s.api, s.handle, block, records);
  // This FREQNCO result is checked before the "sent" line is printed; other results wait until the
  // bytes and the limited fields have been shown.
  if (call.result == VRX5120_ZERO_CLOCK_DIVISOR &&
      call.source == ResultSource::kFreqnco)
    check_result(call.result, std::string(block), call.source);

  std::string line = std::string(block) + ": sent ";
  line += call.sent ? bytes_text(*call.sent) : wire_text(s, calls_before);
  if (block == "FREQNCO" && call.sent) {
    const auto& b = *call.sent;
    // b[0] is not part of the word; the next four bytes are, highest first: 0x12 0x34 0x56 0x78
    // reads as 0x12345678.
    const std::uint32_t word = std::uint32_t{b[1]} << 24U |
                               std::uint32_t{b[2]} << 16U |
                               std::uint32_t{b[3]} << 8U | b[4];
    line += " (tuning word " + hex(word, 8) + ")";
  }
  s.out << line << "\n";
  for (const LimitedField& limited : before.limited(records))
    s.out << "  " << describe_limited(limited, false) << "\n";
  // Comes last, so that a failing call still shows what was sent and what was limited.
  check_result(call.result, std::string(block), call.source);
  return kExitOk;
}

}  // namespace vrxtool
