#pragma once
// The records on the front-end core's C ABI, in answers and requests: each
// run's input record as hex bytes under the run's name (the library's
// byte-packed layout, two lowercase digits a byte), FREQNCO's scalar
// arguments beside them:
//   {"COMMon": "0102...", ..., "clock": 0, "multiplier_code": 0}
// Templates over the nlohmann JSON type each side uses.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "coreabi/call_records.h"

namespace vrxcoreabi {

inline std::string hex_bytes(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// What keeps a record's text from being read, in the order it is checked.
enum class RecordFault {
  kNotText,    // no JSON string
  kOddHex,     // an odd number of digits
  kNoHex,      // a character that is no hex digit (either case)
  kOtherSize,  // hex bytes, but not as many as the record has
};

struct BadRecord {
  const vrx::blocks::Run* run;
  RecordFault fault;
};

namespace hex_detail {

inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads text into record whole, or leaves it as it was.
inline std::optional<RecordFault> read_hex(std::string_view text,
                                           std::span<unsigned char> record) {
  if (text.size() % 2 != 0) return RecordFault::kOddHex;
  for (const char c : text)
    if (hex_digit(c) < 0) return RecordFault::kNoHex;
  if (text.size() != 2 * record.size()) return RecordFault::kOtherSize;
  for (std::size_t i = 0; i < record.size(); ++i)
    record[i] = static_cast<unsigned char>(hex_digit(text[2 * i]) * 16 +
                                           hex_digit(text[2 * i + 1]));
  return std::nullopt;
}

}  // namespace hex_detail

// Puts the input records of runs (a range of const Run*), then FREQNCO's
// scalar arguments, into the object out.
template <class Json, class Runs>
void put_records(Json& out, const CallRecords& records, const Runs& runs) {
  for (const vrx::blocks::Run* run : runs)
    out[std::string(run->name)] = hex_bytes(input_record(records, *run));
  out["clock"] = records.clock;
  out["multiplier_code"] = records.multiplier_code;
}

// Takes the records the object given holds as put_records puts them; runs
// it does not give, and scalar arguments that are no unsigned number, stay
// as they are. The first run (in register map order) whose record cannot be
// read ends it.
template <class Json>
std::optional<BadRecord> take_records(CallRecords& records, const Json& given) {
  for (const vrx::blocks::Run* run : vrx::blocks::kRuns) {
    const auto found = given.find(std::string(run->name));
    if (found == given.end()) continue;
    if (!found->is_string()) return BadRecord{run, RecordFault::kNotText};
    if (const auto fault = hex_detail::read_hex(
            found->template get<std::string>(), input_record(records, *run)))
      return BadRecord{run, *fault};
  }
  if (const auto clock = given.find("clock");
      clock != given.end() && clock->is_number_unsigned())
    records.clock = clock->template get<std::uint32_t>();
  if (const auto code = given.find("multiplier_code");
      code != given.end() && code->is_number_unsigned())
    records.multiplier_code = code->template get<std::uint8_t>();
  return std::nullopt;
}

}  // namespace vrxcoreabi
