#pragma once
// The configuration file as JSON: an object of records, each an object of
// field: value, with every key's line and every value as written. A key
// given twice at any level is an error naming both lines.
#include <cstdint>
#include <string>
#include <vector>

namespace vrxcore {

struct ConfigValue {
  enum class Kind { kInteger, kBoolean, kString, kOther };
  Kind kind = Kind::kOther;
  bool fits_int64 = false;      // kInteger: integer holds it
  bool beyond_64_bits = false;  // kInteger: not even 64 bits unsigned hold it
  std::int64_t integer = 0;
  bool boolean = false;
  std::string text;  // as written: "1e400", "18446744073709551615", "0x12"
};

struct ConfigField {
  std::string key;
  int line = 0;
  ConfigValue value;
};

struct ConfigRecord {
  std::string key;
  int line = 0;
  bool is_object = false;
  std::vector<ConfigField> fields;
};

// Throws CoreError (kExitBadInput): "name: not valid JSON: ...",
// "name:line: ... is given twice (first at line n)", "name: must be an
// object with the records" + records_hint, "name:line: RECORD: must be an
// object of field: value", and a number that no whole number can hold
// ("name:line: RECORD: FIELD 1e400 is not a whole number").
std::vector<ConfigRecord> read_configuration_json(
    const std::string& text, const std::string& name,
    const std::string& records_hint);

}  // namespace vrxcore
