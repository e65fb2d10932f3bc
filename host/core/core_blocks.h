#pragma once
// The blocks `set` and `write` take and their fields, and what a call
// limited and sent: the core's answers, for the tool's output.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/call_records.h"

namespace vrxtool {

struct BlockFields {
  std::string name;
  std::vector<std::string> fields;
};

// The blocks set takes (in register order, DAC_Current last) and the nine
// write_reg writes (in its order).
const std::vector<BlockFields>& set_blocks();
const std::vector<BlockFields>& write_blocks();

// The export that writes the six test registers: DAC_Current.
const std::string& test_register_block();

// "COMMon TXCFG ...": the names, separated by blanks.
std::string block_names(const std::vector<BlockFields>& blocks);

struct LimitedValue {
  std::string field;
  std::int64_t given;
  std::int64_t sent;
  std::string text;  // "b4_2: 9 was limited to 4"
};

struct SentAs {
  std::string field;
  std::int64_t given;
  std::uint32_t used;
};

struct CallOutcome {
  std::vector<LimitedValue> limited;
  std::vector<std::vector<std::uint8_t>> transfers;  // command byte first
  std::vector<std::string> notes;  // what values wider than their bits set
  std::vector<SentAs> sent_as;
  std::optional<std::uint32_t> tuning_word;  // FREQNCO
  // write_reg: every register its runs write, with the byte packed from the
  // records given (what a read-back should find).
  std::map<std::uint8_t, std::uint8_t> registers;
};

// block: a block of set, or "write_reg". sent: the output record's bytes,
// command first, where the export has one.
CallOutcome call_outcome(const std::string& block, const CallRecords& given,
                         const CallRecords& after,
                         const std::optional<std::vector<std::uint8_t>>& sent);

}  // namespace vrxtool
