/*
 * Fills one block's records through the core, calls that block's export and reports what went out.
 * check_block_setting() gets the records; set_block() hands them to call_block(), which picks the
 * export by name and copies the sent bytes out of its output record. call_outcome() then gets the
 * records from before and after the call, and its findings are printed as text or by print_json().
 * The result is checked after the report, so a failed call still shows its bytes; FREQNCO's zero
 * divisor is the exception and is checked first.
 */
#include "calls/block_setting.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/hex_text.h"
#include "base/tool_error.h"
#include "blocks/nco.h"
#include "blocks/register_map.h"
#include "core/core_blocks.h"
#include "core/core_client.h"
#include "run/export_under_way.h"

namespace vrxtool {

namespace {

namespace blocks = vrx::blocks;
using Bytes = std::vector<std::uint8_t>;

// The number in result is not enough by itself: source tells check_result() whether it is FTCSPI's
// status or FREQNCO's own refusal, which can be the same number.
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
  // Read as raw bytes, which holds only while Out is the command byte followed by the data bytes
  // without gaps, and run.data_bytes is no more than Out has.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&out);
  Bytes sent(1U + run.data_bytes);
  sent[0] = bytes[0];
  // Reversed with three data bytes, bytes[1] goes to sent[3], bytes[2] to sent[2] and bytes[3] to
  // sent[1]; otherwise each keeps its place. The command byte stays first either way.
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
  // Zeroed first, so that a byte the export does not fill reads as 0 and not as whatever was on
  // the stack.
  Out out{};
  // The export gets the caller's record, not a copy, so a value it changes there is seen by
  // set_block() afterwards.
  const std::int32_t result = function(handle, &in, &out);
  return {result, ResultSource::kFtcspiOnly, sent_bytes(run, out)};
}

// block is one of set_blocks().
BlockCallResult call_block(const LibraryApi& api, std::uint32_t handle,
                           const std::string& block, CallRecords& r) {
  using namespace vrx::blocks;
  // In each branch the output type, export, run and record must belong to the same block:
  // sent_bytes() takes the length and order from the run and cannot tell a wrong pairing. Names
  // are compared exactly, so block must be in its canonical spelling.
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
  // DAC_Current is what remains once the names above are ruled out. A block added to set_blocks()
  // needs its own test before this point, or it would end up in this call.
  const std::int32_t result =
      api.DAC_Current(handle, &r.pll_test, &r.dac_test0, &r.dac_test1,
                      &r.dac_test2, &r.dac_test3, &r.functional_test);
  return {result, ResultSource::kFtcspiOnly, std::nullopt};
}

// For the text report: the bytes 01 and b3 give "0x01 0xb3", where print_json() shows "01 b3".
std::string bytes_text(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes)
    text.append(text.empty() ? "" : " ").append(hex(byte));
  return text;
}

// {"block", "sent": ["01 b3"], "limited": {"b4_2": [9, 4]}, "notes":
// [{"field", "given", "used"}]}, and FREQNCO's "tuning_word".
void print_json(Session& s, const std::string& block,
                const CallOutcome& outcome) {
  const auto hex_bytes = [](const Bytes& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
      // Appended: GCC 12's -Wrestrict misfires on "literal" + string.
      if (!text.empty()) text.push_back(' ');
      // Starts at position 2 to leave out the "0x" that hex() puts in front.
      text.append(hex(byte, 2), 2);
    }
    return text;
  };
  nlohmann::ordered_json out = {{"block", block},
                                {"sent", nlohmann::ordered_json::array()},
                                {"limited", nlohmann::ordered_json::object()},
                                {"notes", nlohmann::ordered_json::array()}};
  for (const Bytes& transfer : outcome.transfers)
    out["sent"].push_back(hex_bytes(transfer));
  // Keyed by field name: if a field came twice, the later pair would replace the earlier one.
  for (const LimitedValue& l : outcome.limited)
    out["limited"][l.field] = {l.given, l.sent};
  for (const SentAs& note : outcome.sent_as)
    out["notes"].push_back(
        {{"field", note.field}, {"given", note.given}, {"used", note.used}});
  // The key is absent, not null, when the outcome has no tuning word.
  if (outcome.tuning_word) out["tuning_word"] = *outcome.tuning_word;
  s.out << out.dump(2) << "\n";
}

}  // namespace

BlockSetting check_block_setting(const std::string& name,
                                 const std::vector<std::string>& assignments,
                                 bool zero) {
  // The name goes to the core as typed; the answer brings the canonical one, which call_block()
  // relies on.
  const CoreJson answer = core_call({{"op", "set"},
                                     {"block", name},
                                     {"assignments", assignments},
                                     {"zero", zero}});
  BlockSetting setting{answer.at("block").get<std::string>(), {}};
  load_records(setting.records, answer.at("records"));
  for (const CoreJson& note : answer.at("notes"))
    std::cerr << note.get<std::string>() << "\n";
  return setting;
}

int set_block(Session& s, BlockSetting setting, bool json) {
  const std::string& block = setting.block;
  CallRecords& records = setting.records;
  // Kept because the export gets non-const pointers into records; call_outcome() needs the values
  // asked for as well as those left after the call.
  const CallRecords before = records;
  // The pointer stays good: block refers into setting, which outlives under_way.
  const ExportUnderWay under_way(block.c_str());
  const BlockCallResult call = call_block(s.api, s.handle, block, records);
  // Nothing was sent in this case, so the result is checked before a report is made. The source
  // has to be tested too: the same number from FTCSPI comes with bytes that still have to be
  // shown.
  if (call.result == VRX5120_ZERO_CLOCK_DIVISOR &&
      call.source == ResultSource::kFreqnco)
    check_result(call.result, block, call.source);

  const CallOutcome outcome = call_outcome(block, before, records, call.sent);
  if (json) {
    print_json(s, block, outcome);
    // Comes after the printing, so that the JSON is out even when this throws.
    check_result(call.result, block, call.source);
    return kExitOk;
  }
  std::string line = block + ": sent ";
  // Transfers are parted by "; " and bytes by a space: two transfers read "0x01 0xb3; 0x02 0x10".
  for (std::size_t i = 0; i < outcome.transfers.size(); ++i)
    line += (i == 0 ? "" : "; ") + bytes_text(outcome.transfers[i]);
  // Eight digits show the full 32-bit width: 0x1000 appears as 0x00001000.
  if (outcome.tuning_word)
    line += " (tuning word " + hex(*outcome.tuning_word, 8) + ")";
  s.out << line << "\n";
  for (const LimitedValue& limited : outcome.limited)
    s.out << "  " << limited.text << "\n";
  for (const std::string& note : outcome.notes) s.out << "  " << note << "\n";
  check_result(call.result, block, call.source);
  return kExitOk;
}

}  // namespace vrxtool
