// The register ops: what a call limited and sent, decoding, read's target,
// save's table.
#include <map>

#include "abi/dispatch.h"
#include "abi/records_json.h"
#include "blocks/pack.h"
#include "readback/read_target.h"
#include "readback/register_listing.h"
#include "readback/saved_table.h"
#include "registers/sent_runs.h"
#include "text/core_error.h"
#include "text/numbers.h"

namespace vrxcore {

namespace blocks = vrx::blocks;

namespace {

CoreError bad_request(const std::string& why) {
  return bad_input("vrx5120 core: bad request: " + why);
}

// One bad element refuses the whole list; what names the argument in the message.
std::vector<std::uint8_t> byte_list(const Json& value, const char* what) {
  if (!value.is_array()) throw bad_request(std::string(what) + ": a list");
  std::vector<std::uint8_t> bytes;
  for (const Json& byte : value) {
    // The type test comes first, so a negative number or a float never reaches the 64-bit read,
    // and the range test comes before the narrowing to a byte.
    if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 0xff)
      throw bad_request(std::string(what) + ": bytes 0..255");
    bytes.push_back(byte.get<std::uint8_t>());
  }
  return bytes;
}

// register -> value, from {"0": 1, "0x1": 2, ...}.
std::map<std::uint8_t, std::uint8_t> register_values(const Json& given) {
  if (!given.is_object()) throw bad_request("registers: an object");
  std::map<std::uint8_t, std::uint8_t> values;
  for (const auto& [key, value] : given.items()) {
    const auto address = parse_number(key);
    if (!address || *address > vrx::spi::kAddressField ||
        !value.is_number_unsigned() || value.get<std::uint64_t>() > 0xff)
      throw bad_request("registers: address -> byte");
    // Keys that spell the same address, such as "1" and "0x1", share one entry, and the one met
    // later replaces the earlier.
    values[static_cast<std::uint8_t>(*address)] = value.get<std::uint8_t>();
  }
  return values;
}

Json run_answer(const DecodedRun& run) {
  Json out = run_json(run);
  out["text"] = format_run(run);
  return out;
}

// Any address inside a run decodes the whole run, so values must hold all of that run's registers
// and not just the one asked for.
DecodedRun decode_at(std::uint8_t address,
                     const std::map<std::uint8_t, std::uint8_t>& values) {
  // A register without a value is refused, not taken as 0, so a partial set of registers cannot
  // produce a decoding from made-up bytes.
  const auto value_of = [&](std::uint8_t reg) {
    const auto found = values.find(reg);
    if (found == values.end())
      throw bad_request("registers: no value for " + hex(reg));
    return found->second;
  };
  const RunLayout* run = run_of_register(address);
  if (run == nullptr)
    return decode_unowned_register(address, value_of(address));
  // Collected in the order run_registers gives them, which is the order decode_run receives.
  std::vector<std::uint8_t> bytes;
  for (const std::uint8_t reg : run_registers(*run))
    bytes.push_back(value_of(reg));
  return decode_run(*run, bytes);
}

// The command byte goes first and the data follows, the same layout op_outcome expects in "sent".
Json wire_json(const SentRun& run) {
  Json bytes = Json::array({run.run->command()});
  for (const std::uint8_t byte : run.data) bytes.push_back(byte);
  return bytes;
}

// A run of write_reg's limited and packed as the library does it.
vrx::spi::RegisterRun packed_step(const blocks::Run& run,
                                  const CallRecords& records) {
  // limit_record works on the record in place, so it gets a copy and the caller's records stay as
  // they were. Limiting has to come before packing, or the packed bytes would hold the unlimited
  // values.
  const std::span<const unsigned char> in = input_record(records, run);
  std::vector<unsigned char> record(in.begin(), in.end());
  blocks::limit_record(run, record);
  return blocks::pack_record(run, record);
}

// Fields are matched by name, not by pointer; a field with no packed_as belongs to no run here.
bool packs_field(const blocks::Run& run, const RecordField& field) {
  if (field.packed_as == nullptr) return false;
  for (const blocks::Field& packed : run.fields)
    if (std::string_view(packed.name()) == field.packed_as->name()) return true;
  return false;
}

// What values wider than their bits set, as notes and as data; prefix
// ("COMMon.") names the record where the call sent several blocks' runs.
void add_spills(Json& answer, const CallRecords& after,
                const std::vector<const RecordField*>& fields,
                const std::vector<SentRun>& sent, const std::string& prefix) {
  // The entries are appended, so the calls made for write_reg's several steps add up in one
  // answer.
  for (const std::string& note : spill_notes(after, fields, sent))
    answer["notes"].push_back(prefix + note);
  for (const SpillNote& note : spill_data(after, fields, sent))
    answer["sent_as"].push_back({{"field", prefix + note.field},
                                 {"given", note.given},
                                 {"used", note.used}});
  for (const DroppedBits& d : dropped_bits(after, fields, sent))
    answer["dropped"].push_back({{"field", prefix + d.field->name},
                                 {"given", d.given},
                                 {"sent", d.sent}});
}

}  // namespace

// "given" holds the records as the caller passed them and "after" as the call left them. Comparing
// the two shows what was limited; the bytes sent are then taken from the request or packed here,
// and examined for values that did not fit their bits.
Json op_outcome(const Json& request, std::string_view) {
  const std::string name = text_argument(request, "block");
  // write_reg is not looked up as a block: it stands for all the write blocks together, and block
  // stays empty for it.
  const bool whole = name == "write_reg";
  const std::string_view block = whole ? "" : find_block(name, set_blocks());
  if (!whole && block.empty()) throw bad_request("no block '" + name + "'");
  std::vector<const RecordField*> fields;
  if (whole) {
    for (const std::string_view each : write_blocks())
      for (const RecordField* field : block_fields(each, true))
        fields.push_back(field);
  } else {
    fields = block_fields(block, false);
  }
  const CallRecords given = records_from(argument(request, "given"));
  const CallRecords after = records_from(argument(request, "after"));

  Json limited = Json::array();
  // The snapshot holds the fields' values from before the call and is compared with the records
  // after it. For write_reg the field name carries its block, since several blocks share the list.
  for (const LimitedField& l : FieldSnapshot(given, fields).limited(after))
    limited.push_back(
        {{"field", whole ? std::string(l.field->block) + "." + l.field->name
                         : l.field->name},
         {"given", l.given},
         {"sent", l.sent},
         {"text", describe_limited(l, whole)}});
  // The lists are created up front, so an answer with nothing to tell still has them, empty.
  Json answer = {{"limited", limited},
                 {"transfers", Json::array()},
                 {"notes", Json::array()},
                 {"sent_as", Json::array()},
                 {"dropped", Json::array()}};
  if (whole) {
    // What write_reg's runs write, packed from the records given as the
    // library packs them: what a read-back should find. And what values
    // wider than their bits set in them, packed from the records as the
    // library left them.
    Json registers = Json::object();
    for (const blocks::FullWriteStep& step : blocks::kFullWriteSteps) {
      // Packed from the records before the call, because packed_step applies the limits itself.
      const vrx::spi::RegisterRun packed = packed_step(*step.run, given);
      // Each data byte is filed under the register it lands in, with the address in decimal as the
      // key. If a later step writes the same register, its byte replaces the earlier one.
      for (unsigned i = 0; i < packed.count; ++i)
        registers[std::to_string(vrx::spi::register_of_data_byte(
            packed.command, i))] = packed.data[i];
      // Told by the block's fields, those of them this run packs.
      const vrx::spi::RegisterRun out = packed_step(*step.run, after);
      const RunLayout* run = run_of_block(step.run->name);
      // Narrowed to the fields this run packs, so that a field of the same block carried by
      // another run is not judged against these bytes.
      std::vector<const RecordField*> run_fields;
      for (const RecordField* field : block_fields(step.run->name, true))
        if (packs_field(*step.run, *field)) run_fields.push_back(field);
      // Just the first count elements of the packed data belong to the run, so the rest are cut
      // off.
      add_spills(answer, after, run_fields,
                 {{run, std::vector<std::uint8_t>(
                            out.data.begin(), out.data.begin() + out.count)}},
                 std::string(step.run->name) + ".");
    }
    answer["registers"] = registers;
    return answer;
  }

  // What went out: the output record's bytes where the export gives one,
  // else packed here.
  std::vector<SentRun> sent;
  const auto given_sent = request.find("sent");
  // An explicit null is treated like a missing "sent", and the bytes are then packed from the
  // records instead.
  if (given_sent != request.end() && !given_sent->is_null()) {
    const std::vector<std::uint8_t> wire = byte_list(*given_sent, "sent");
    const RunLayout* run = run_of_block(block);
    // The wire form is one byte longer than the data: a run of 2 data bytes needs 3 here.
    if (run == nullptr || wire.size() != 1U + run->data_bytes)
      throw bad_request("sent: the command byte and the run's data");
    // SentRun keeps the data without the command byte, so the first byte is dropped; the transfer
    // in the answer keeps it.
    sent.push_back(
        {run, std::vector<std::uint8_t>(wire.begin() + 1, wire.end())});
    answer["transfers"].push_back(wire);
    // Decoded from the bytes that went out, so it is the word the device was sent; it is the first
    // field of the decoded run.
    if (block == blocks::kFreqNco.name)
      answer["tuning_word"] = decode_run(*run, sent[0].data).fields.at(0).value;
  } else {
    sent = packed_runs(block, after);
    for (const SentRun& run : sent)
      answer["transfers"].push_back(wire_json(run));
  }
  // FREQNCO sends its tuning word, not the value given.
  if (block == blocks::kFreqNco.name) return answer;
  add_spills(answer, after, fields, sent, "");
  return answer;
}

// Takes either a "block" with its "values", giving one run, or "registers" with optional
// "addresses". When "block" is present the other arguments are not looked at.
Json op_decode(const Json& request, std::string_view) {
  Json runs = Json::array();
  if (const auto block = request.find("block"); block != request.end()) {
    const RunLayout* run = run_of_block(text_argument(request, "block"));
    if (run == nullptr) throw bad_request("no run '" + block->dump() + "'");
    const std::vector<std::uint8_t> values =
        byte_list(argument(request, "values"), "values");
    // The values are the run's data without a command byte, unlike "sent" in op_outcome.
    if (values.size() != run->data_bytes)
      throw bad_request("values: " + std::to_string(run->data_bytes) +
                        " bytes for " + std::string(run->name));
    runs.push_back(run_answer(decode_run(*run, values)));
    return {{"runs", runs}};
  }
  const auto values = register_values(argument(request, "registers"));
  std::vector<std::uint8_t> addresses;
  // With no addresses, the first register of each known run is used, so the registers given must
  // then cover all of those runs. Two addresses within one run give that run twice.
  if (const auto given = request.find("addresses"); given != request.end())
    addresses = byte_list(*given, "addresses");
  else
    for (const RunLayout* run : register_runs())
      addresses.push_back(run->address);
  for (const std::uint8_t address : addresses)
    runs.push_back(run_answer(decode_at(address, values)));
  return {{"runs", runs}};
}

Json op_target(const Json& request, std::string_view) {
  const ReadTarget target = read_target(text_argument(request, "text"));
  // The registers to read: the group's runs', the run's, or the one.
  Json group = Json::array();
  Json registers = Json::array();
  for (const RunLayout* run : target.group) {
    group.push_back(run->address);
    for (const std::uint8_t reg : run_registers(*run)) registers.push_back(reg);
  }
  // With a group, the loop above has already listed the registers. Otherwise the whole run around
  // the address is listed, or the single address when no run owns it, and "group" is answered
  // empty.
  if (target.group.empty()) {
    if (const RunLayout* run = run_of_register(target.address))
      for (const std::uint8_t reg : run_registers(*run))
        registers.push_back(reg);
    else
      registers.push_back(target.address);
  }
  return {
      {"address", target.address}, {"group", group}, {"registers", registers}};
}

// The registers go through register_values, so they are checked before any table text is made.
Json op_saved_table(const Json& request, std::string_view) {
  return {{"text", saved_table(register_values(argument(request, "registers")),
                               text_argument(request, "adapter"),
                               text_argument(request, "when"))}};
}

}  // namespace vrxcore
