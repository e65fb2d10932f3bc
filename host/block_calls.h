#pragma once
// One block export called with its records from CallRecords.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "library_api.h"
#include "record_fields.h"

namespace vrxtool {

struct BlockCallResult {
  std::int32_t result;
  ResultSource source;
  // From the output record, in sending order; DAC_Current and minus fill
  // none.
  std::optional<std::vector<std::uint8_t>> sent;
};

// block is one of set_blocks().
BlockCallResult call_block(const LibraryApi& api, std::uint32_t handle,
                           std::string_view block, CallRecords& records);

}  // namespace vrxtool
