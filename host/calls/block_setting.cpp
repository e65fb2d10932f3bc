#include "calls/block_setting.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "base/numbers.h"
#include "base/tool_error.h"
#include "blocks/nco.h"
#include "blocks/pack.h"
#include "chip/record_fields.h"
#include "chip/register_layout.h"
#include "output/help_lists.h"
#include "output/spill_notes.h"
#include "run/export_under_way.h"
#include "spi/command_byte.h"

namespace vrxtool {

namespace {

namespace blocks = vrx::blocks;
using Bytes = std::vector<std::uint8_t>;

struct BlockCallResult {
  std::int32_t result;
  ResultSource source;
  // From the output record, in sending order; DAC_Current and minus fill
  // none.
  std::optional<Bytes> sent;
};

// The bytes of an output record in sending order: the command byte, then
// the data bytes as the run orders them in its record.
template <typename Out>
Bytes sent_bytes(const blocks::Run& run, const Out& out) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&out);
  Bytes sent(1U + run.data_bytes);
  sent[0] = bytes[0];
  for (unsigned i = 0; i < run.data_bytes; ++i)
    sent[run.output_order == blocks::OutputOrder::kReversed ? run.data_bytes - i
                                                            : 1 + i] =
        bytes[1 + i];
  return sent;
}

// One single-run export with its records from CallRecords; Out is its output
// record.
template <typename Out, typename Export, typename In>
BlockCallResult call_run(Export function, std::uint32_t handle,
                         const blocks::Run& run, In& in) {
  Out out{};
  const std::int32_t result = function(handle, &in, &out);
  return {result, ResultSource::kFtcspiOnly, sent_bytes(run, out)};
}

// block is one of set_blocks().
BlockCallResult call_block(const LibraryApi& api, std::uint32_t handle,
                           std::string_view block, CallRecords& r) {
  using namespace vrx::blocks;
  if (block == kCommon.name)
    return call_run<OUTCOMMon>(api.COMMon, handle, kCommon, r.common);
  if (block == kTxCfg.name)
    return call_run<OUTTXCFG>(api.TXCFG, handle, kTxCfg, r.txcfg);
  if (block == kPllCfg.name)
    return call_run<OUTPLLCFG>(api.PLLCFG, handle, kPllCfg, r.pllcfg);
  if (block == kFreqNco.name) {
    OUTFREQNCO out{};
    const std::int32_t result =
        api.FREQNCO(handle, &r.freqnco, r.clock, r.multiplier_code, &out);
    // Told from the divisor itself: with any other divisor -1 is FTCSPI
    // status 0xffffffff, and the bytes went out.
    const bool zero_divisor = tuning_divisor(r.clock, r.multiplier_code) == 0 &&
                              result == VRX5120_ZERO_CLOCK_DIVISOR;
    if (zero_divisor) return {result, ResultSource::kFreqnco, std::nullopt};
    return {result, ResultSource::kFtcspiOnly, sent_bytes(kFreqNco, out)};
  }
  if (block == kPhiNco.name)
    return call_run<OUTPHINCO>(api.PHINCO, handle, kPhiNco, r.phinco);
  if (block == kDacACfg.name)
    return call_run<OUTDAC_A_CFG>(api.DAC_A_CFG, handle, kDacACfg, r.dac_a_cfg);
  if (block == kDacBCfg.name)
    return call_run<OUTDAC_B_CFG>(api.DAC_B_CFG, handle, kDacBCfg, r.dac_b_cfg);
  if (block == kDacAAux.name)
    return call_run<OUTDAC_A_AUX>(api.DAC_A_AUX, handle, kDacAAux, r.dac_a_aux);
  if (block == kDacBAux.name)
    return call_run<OUTDAC_B_AUX>(api.DAC_B_AUX, handle, kDacBAux, r.dac_b_aux);
  if (block == kMinus.name)
    return {api.minus(handle, &r.minus), ResultSource::kFtcspiOnly,
            std::nullopt};
  const std::int32_t result =
      api.DAC_Current(handle, &r.pll_test, &r.dac_test0, &r.dac_test1,
                      &r.dac_test2, &r.dac_test3, &r.functional_test);
  return {result, ResultSource::kFtcspiOnly, std::nullopt};
}

// Fills the block's records from "field=value" words; every field not given
// stays 0.
void assign_fields(std::string_view block,
                   const std::vector<const RecordField*>& fields,
                   const std::vector<std::string>& assignments,
                   CallRecords& records) {
  const std::string where = "set " + std::string(block);
  std::set<const RecordField*> given;
  for (const std::string& assignment : assignments) {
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
    if (!given.insert(field).second)
      throw bad_input(where + ": " + field->name + " is given twice");
    const std::int64_t value =
        parse_field_value(*field, assignment.substr(equals + 1), where);
    store_field(records, *field, value);
    if (const std::string note = flag_note(*field, value, false); !note.empty())
      std::cerr << note << "\n";
  }
  for (const RecordField* field : fields)
    if (field->required && given.count(field) == 0)
      throw bad_input(where + ": " + field->name + "=... is required");
}

std::string bytes_text(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes)
    text.append(text.empty() ? "" : " ").append(hex(byte));
  return text;
}

// The runs an export without an output record (minus, DAC_Current) sent,
// packed here from its records as the library packs them.
std::vector<SentRun> packed_runs(std::string_view block,
                                 const CallRecords& records) {
  std::vector<SentRun> runs;
  const RunLayout* single = run_of_block(block);
  const std::span<const blocks::Run* const> all =
      single != nullptr
          ? std::span<const blocks::Run* const>(&single, 1)
          : std::span<const blocks::Run* const>(blocks::kTestRegisterRuns);
  for (const blocks::Run* run : all) {
    const std::span<const unsigned char> in = input_record(records, *run);
    std::vector<unsigned char> record(in.begin(), in.end());
    blocks::limit_record(*run, record);
    const vrx::spi::RegisterRun packed = blocks::pack_record(*run, record);
    runs.push_back(
        {run, Bytes(packed.data.begin(), packed.data.begin() + packed.count)});
  }
  return runs;
}

// What each run of the call sent: from the output record, or packed here.
std::vector<SentRun> sent_runs(std::string_view block,
                               const BlockCallResult& call,
                               const CallRecords& records) {
  if (!call.sent) return packed_runs(block, records);
  std::vector<SentRun> runs;
  if (const RunLayout* run = run_of_block(block))
    runs.push_back({run, Bytes(call.sent->begin() + 1, call.sent->end())});
  return runs;
}

// A run's bytes as they went out: its command byte, then its data.
Bytes wire_bytes(const SentRun& run) {
  // Reserved first: GCC 12's -Warray-bounds misfires on inserting into a
  // vector made from one byte.
  Bytes bytes;
  bytes.reserve(1 + run.data.size());
  bytes.push_back(run.run->command());
  bytes.insert(bytes.end(), run.data.begin(), run.data.end());
  return bytes;
}

std::string runs_text(const std::vector<SentRun>& runs) {
  std::string text;
  for (const SentRun& run : runs)
    text += (text.empty() ? "" : "; ") + bytes_text(wire_bytes(run));
  return text;
}

// The tuning word FREQNCO sent, from its output record; nullopt for any
// other block or when nothing was sent.
std::optional<std::uint32_t> sent_tuning_word(std::string_view block,
                                              const BlockCallResult& call) {
  if (block != blocks::kFreqNco.name || !call.sent) return std::nullopt;
  const Bytes data(call.sent->begin() + 1, call.sent->end());
  return decode_run(blocks::kFreqNco, data).fields.at(0).value;
}

// {"block", "sent": ["01 b3"], "limited": {"b4_2": [9, 4]}, "notes":
// [{"field", "given", "used"}]}, and FREQNCO's "tuning_word".
void print_json(Session& s, std::string_view block, const BlockCallResult& call,
                const std::vector<SentRun>& sent,
                const std::vector<LimitedField>& limited,
                const std::vector<SpillNote>& notes) {
  const auto hex_bytes = [](const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
      // Appended: GCC 12's -Wrestrict misfires on "literal" + string.
      if (!text.empty()) text.push_back(' ');
      text.append(hex(byte, 2), 2);
    }
    return text;
  };
  nlohmann::ordered_json out = {{"block", std::string(block)},
                                {"sent", nlohmann::ordered_json::array()},
                                {"limited", nlohmann::ordered_json::object()},
                                {"notes", nlohmann::ordered_json::array()}};
  if (call.sent) {
    out["sent"].push_back(hex_bytes(*call.sent));
  } else {
    for (const SentRun& run : sent)
      out["sent"].push_back(hex_bytes(wire_bytes(run)));
  }
  for (const LimitedField& l : limited)
    out["limited"][std::string(l.field->name)] = {l.given, l.sent};
  for (const SpillNote& note : notes)
    out["notes"].push_back(
        {{"field", note.field}, {"given", note.given}, {"used", note.used}});
  if (const auto word = sent_tuning_word(block, call))
    out["tuning_word"] = *word;
  s.out << out.dump(2) << "\n";
}

}  // namespace

BlockSetting check_block_setting(const std::string& name,
                                 const std::vector<std::string>& assignments,
                                 bool zero) {
  const std::string_view block = find_block(name, set_blocks());
  if (block.empty())
    throw bad_input("unknown block '" + name +
                    "' (blocks: " + block_names(set_blocks()) + ")");
  const std::vector<const RecordField*> fields = block_fields(block, false);
  // All zeros is rarely meant; say so to send it.
  if (assignments.empty() && !zero)
    throw bad_input("set " + std::string(block) + ": no field given (fields: " +
                    field_names(fields) + "); --zero sends every field as 0");
  BlockSetting setting{block, fields, {}};
  assign_fields(block, fields, assignments, setting.records);
  return setting;
}

int set_block(Session& s, BlockSetting setting, bool json) {
  const std::string_view block = setting.block;
  const std::vector<const RecordField*>& fields = setting.fields;
  CallRecords& records = setting.records;
  const FieldSnapshot before(records, fields);
  const ExportUnderWay under_way(setting.block.data());
  const BlockCallResult call = call_block(s.api, s.handle, block, records);
  if (call.result == VRX5120_ZERO_CLOCK_DIVISOR &&
      call.source == ResultSource::kFreqnco)
    check_result(call.result, std::string(block), call.source);

  const std::vector<SentRun> sent = sent_runs(block, call, records);
  if (json) {
    // FREQNCO sends its tuning word, not the value given.
    print_json(s, block, call, sent, before.limited(records),
               block != blocks::kFreqNco.name
                   ? spill_data(records, fields, sent)
                   : std::vector<SpillNote>{});
    check_result(call.result, std::string(block), call.source);
    return kExitOk;
  }
  std::string line = std::string(block) + ": sent ";
  line += call.sent ? bytes_text(*call.sent) : runs_text(sent);
  if (const auto word = sent_tuning_word(block, call))
    line += " (tuning word " + hex(*word, 8) + ")";
  s.out << line << "\n";
  for (const LimitedField& limited : before.limited(records))
    s.out << "  " << describe_limited(limited, false) << "\n";
  // FREQNCO sends its tuning word, not the value given.
  if (block != blocks::kFreqNco.name)
    for (const std::string& note : spill_notes(records, fields, sent))
      s.out << "  " << note << "\n";
  check_result(call.result, std::string(block), call.source);
  return kExitOk;
}

}  // namespace vrxtool
