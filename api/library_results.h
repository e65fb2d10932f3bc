#pragma once
// The results the library returns of its own, beside FTCSPI's statuses: their
// names and what they mean, for registers.json, the tool's messages and the
// LabVIEW error file.
#include <cstdint>

#include "VRX5120.h"

namespace vrx::api {

struct LibraryResult {
  std::int32_t result;
  const char* name;  // lower case, as FTCSPI's status names
  const char* text;  // one sentence, for an error message
};

inline constexpr LibraryResult kLibraryResults[] = {
    {VRX5120_ZERO_CLOCK_DIVISOR, "zero clock divisor",
     "FREQNCO: zero clock divisor (clock is 0, or multiplier x clock is a "
     "multiple of 2^32); nothing was sent and no record was touched"},
    {VRX5120_NULL_RECORD, "null record",
     "a record pointer was NULL; nothing was sent, no record was touched and "
     "there was no wait"},
};

// The entry of a result, or nullptr for one the library does not make itself.
constexpr const LibraryResult* library_result(std::int32_t result) {
  for (const LibraryResult& entry : kLibraryResults)
    if (entry.result == result) return &entry;
  return nullptr;
}

static_assert(library_result(VRX5120_NULL_RECORD)->result ==
              VRX5120_NULL_RECORD);

}  // namespace vrx::api
