#pragma once
// A block's record from "field=value" words, as `set` takes them.
#include <string>
#include <string_view>
#include <vector>

#include "registers/record_fields.h"

namespace vrxcore {

// A block's records filled from the words, every field not given 0.
struct BlockSetting {
  std::string_view block;  // canonical name, one of set_blocks()
  std::vector<const RecordField*> fields;
  CallRecords records;
  // "note: b7 is 2, not 0 or 1: ...": odd but valid values.
  std::vector<std::string> notes;
};

// block: one of set_blocks(), any case. An empty list of assignments is
// refused unless zero. Throws CoreError (kExitBadInput) naming the block and
// the field.
BlockSetting check_block_setting(const std::string& block,
                                 const std::vector<std::string>& assignments,
                                 bool zero = false);

// "COMMon TXCFG ...": the names, separated by blanks.
std::string block_names(const std::vector<std::string_view>& blocks);

}  // namespace vrxcore
