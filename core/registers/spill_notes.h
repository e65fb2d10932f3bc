#pragma once
// What `set` says, beside the limit notes, about a value wider than its
// field's bits: what went out in them, and which other fields or reserved
// bits the rest of it set.
#include <cstdint>
#include <string>
#include <vector>

#include "registers/record_fields.h"
#include "registers/register_layout.h"

namespace vrxcore {

struct SentRun {
  const RunLayout* run;
  std::vector<std::uint8_t> data;  // the data bytes, in sending order
};

// "b4_1: 255 does not fit its 4 bits: 15 was sent in them, and b7_5 went
// out as 7". records: after the call; fields: those the call took.
std::vector<std::string> spill_notes(
    const CallRecords& records, const std::vector<const RecordField*>& fields,
    const std::vector<SentRun>& sent);

// The same as data: every field whose bits went out holding another value
// than its record's, then "reserved" (given 0; "RUN.reserved" when the call
// sent several runs) for set bits that no field owns.
struct SpillNote {
  std::string field;
  std::int64_t given;
  std::uint32_t used;
};
std::vector<SpillNote> spill_data(const CallRecords& records,
                                  const std::vector<const RecordField*>& fields,
                                  const std::vector<SentRun>& sent);

}  // namespace vrxcore
