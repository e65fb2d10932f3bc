#pragma once
// What a block's call sent, run by run, where its export gives no output
// record (minus, DAC_Current): packed from its records as the library
// packs them.
#include <string_view>
#include <vector>

#include "registers/record_fields.h"
#include "registers/spill_notes.h"

namespace vrxcore {

std::vector<SentRun> packed_runs(std::string_view block,
                                 const CallRecords& records);

// The fields whose value does not fit the bits the library packs it into
// (a flag of 2, a value wider than its field): bits dropped, no limited
// value written back.
struct DroppedBits {
  const RecordField* field;
  std::int64_t given;
  std::uint32_t sent;
};
std::vector<DroppedBits> dropped_bits(
    const CallRecords& records, const std::vector<const RecordField*>& fields,
    const std::vector<SentRun>& sent);

}  // namespace vrxcore
