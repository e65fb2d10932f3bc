/*
 * Turns text into a number for a record field and refuses one the field can't hold, with the
 * caller's place in the input at the front of each error. A flag that is neither 0 nor 1 only
 * earns a note.
 */
#include "field_values.h"

#include "numbers.h"
#include "tool_error.h"

namespace vrxtool {

std::int64_t parse_field_value(const RecordField& field, std::string_view text,
                               const std::string& where) {
  const auto value = parse_number(text, true);
  if (!value)
    throw bad_input(where + ": " + std::string(field.name) + " value '" +
                    std::string(text) +
                    "' is not a number (decimal, or hex with 0x)");
  // Text that parses can still be out of range, so it passes the same check as numbers that never
  // were text.
  check_fits(field, *value, where);
  return *value;
}

void check_fits(const RecordField& field, std::int64_t value,
                const std::string& where) {
  if (!fits_field(field, value))
    throw bad_input(where + ": " + std::string(field.name) + " " +
                    std::to_string(value) +
                    " does not fit the field: " + field_range(field));
}

std::string flag_note(const RecordField& field, std::int64_t value,
                      bool qualified) {
  // An empty result means there is nothing to report, so callers test for that before printing.
  if (!field.flag || value == 0 || value == 1) return {};
  return "note: " +
         (qualified ? std::string(field.block) + "." : std::string()) +
         std::string(field.name) + " is " + std::to_string(value) +
         ", not 0 or 1: flags are shifted into place unmasked";
}

}  // namespace vrxtool
