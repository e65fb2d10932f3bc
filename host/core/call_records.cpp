#include "core/call_records.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/tool_error.h"
#include "blocks/register_map.h"

namespace vrxtool {

namespace {

namespace blocks = vrx::blocks;

// Where the input record of each run sits in CallRecords.
struct RunRecord {
  const blocks::Run* run;
  std::size_t offset;
  std::size_t size;
};

#define VRX_RUN_RECORD(run, member)                        \
  RunRecord {                                              \
    &run, offsetof(CallRecords, member),                   \
        sizeof(static_cast<CallRecords*>(nullptr)->member) \
  }

constexpr RunRecord kRunRecords[] = {
    VRX_RUN_RECORD(blocks::kCommon, common),
    VRX_RUN_RECORD(blocks::kTxCfg, txcfg),
    VRX_RUN_RECORD(blocks::kPllCfg, pllcfg),
    VRX_RUN_RECORD(blocks::kFreqNco, freqnco),
    VRX_RUN_RECORD(blocks::kPhiNco, phinco),
    VRX_RUN_RECORD(blocks::kDacACfg, dac_a_cfg),
    VRX_RUN_RECORD(blocks::kDacBCfg, dac_b_cfg),
    VRX_RUN_RECORD(blocks::kDacAAux, dac_a_aux),
    VRX_RUN_RECORD(blocks::kDacBAux, dac_b_aux),
    VRX_RUN_RECORD(blocks::kMinus, minus),
    VRX_RUN_RECORD(blocks::kPllTest, pll_test),
    VRX_RUN_RECORD(blocks::kDacTest0, dac_test0),
    VRX_RUN_RECORD(blocks::kDacTest1, dac_test1),
    VRX_RUN_RECORD(blocks::kDacTest2, dac_test2),
    VRX_RUN_RECORD(blocks::kDacTest3, dac_test3),
    VRX_RUN_RECORD(blocks::kFunctionalTest, functional_test),
};

#undef VRX_RUN_RECORD

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void load_records(CallRecords& records, const nlohmann::json& given) {
  auto* base = reinterpret_cast<unsigned char*>(&records);
  for (const RunRecord& record : kRunRecords) {
    const auto found = given.find(std::string(record.run->name));
    if (found == given.end()) continue;
    const std::string& text = found->get_ref<const std::string&>();
    if (text.size() != 2 * record.size)
      throw ToolError(kExitNoLibrary,
                      "the VRX5120 core gave a " +
                          std::string(record.run->name) +
                          " record of another size: not the core of this "
                          "vrx5120");
    for (std::size_t i = 0; i < record.size; ++i)
      base[record.offset + i] = static_cast<unsigned char>(
          hex_digit(text[2 * i]) * 16 + hex_digit(text[2 * i + 1]));
  }
  if (given.contains("clock")) records.clock = given.at("clock");
  if (given.contains("multiplier_code"))
    records.multiplier_code = given.at("multiplier_code");
}

nlohmann::json records_json(const CallRecords& records) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* base = reinterpret_cast<const unsigned char*>(&records);
  nlohmann::json out = nlohmann::json::object();
  for (const RunRecord& record : kRunRecords) {
    std::string text;
    for (std::size_t i = 0; i < record.size; ++i) {
      text += kDigits[base[record.offset + i] >> 4];
      text += kDigits[base[record.offset + i] & 15];
    }
    out[std::string(record.run->name)] = text;
  }
  out["clock"] = records.clock;
  out["multiplier_code"] = records.multiplier_code;
  return out;
}

}  // namespace vrxtool
