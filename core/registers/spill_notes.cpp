/*
 * Compares what each sent run's bytes decode to with the values held in the records, and tells
 * where the two differ. Both entry points take one run at a time, decode it and look its fields up
 * by name; spill_notes makes sentences of the result, spill_data plain entries. They do not report
 * the same cases: spill_data lists each of the run's given fields that differs, while spill_notes
 * speaks only of a run that has a value too wide for its field. Nothing is kept between calls, and
 * the results follow the order of the runs.
 */
#include "registers/spill_notes.h"

#include <optional>

#include "text/numbers.h"

namespace vrxcore {

namespace {

// As the limit notes show values; flags and negative ones in decimal.
std::string show(const RecordField& field, std::int64_t value) {
  if (value < 0 || field.flag || field.type == FieldType::kUint8)
    return std::to_string(value);
  return hex(static_cast<std::uint64_t>(value), 1);
}

std::uint64_t mask_of(unsigned width) {
  // Shifting a 64-bit value by 64 is undefined, so that width is answered apart; a width of 3
  // gives 8 - 1 = 7.
  return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1U;
}

std::optional<std::uint32_t> decoded_value(const DecodedRun& run,
                                           const RecordField& field) {
  for (const DecodedField& decoded : run.fields)
    if (decoded.name == field.packed_as->name()) return decoded.value;
  return std::nullopt;
}

void notes_of_run(const CallRecords& records,
                  const std::vector<const RecordField*>& fields,
                  const SentRun& sent, std::vector<std::string>& notes) {
  const DecodedRun decoded = decode_run(*sent.run, sent.data);
  std::vector<const RecordField*> wide;
  std::vector<std::string> set_elsewhere;
  for (const RecordField* field : fields) {
    if (field->run != sent.run || field->packed_as == nullptr) continue;
    // The cast turns -1 into 2^64 - 1, above the mask of any field narrower than 64 bits, so one
    // comparison catches both ends.
    const auto given = static_cast<std::uint64_t>(field_value(records, *field));
    const std::uint64_t mask = mask_of(field->packed_as->width());
    const auto got = decoded_value(decoded, *field);
    // A field that gets into wide therefore has a decoded value, which the sentences below take
    // without asking again.
    if (!got) continue;
    if (given > mask)  // negative ones too
      wide.push_back(field);
    else if (*got != given)
      set_elsewhere.push_back(field->name + " went out as " +
                              show(*field, *got));
  }
  if (decoded.reserved != 0)
    set_elsewhere.push_back(
        "reserved bits " +
        hex(decoded.reserved, static_cast<int>(2 * sent.data.size())) +
        " went out set");
  // With no wide field this loop does not run, and what set_elsewhere holds is told by spill_data
  // alone.
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const RecordField& field = *wide[i];
    const unsigned width = field.packed_as->width();
    std::string note = field.name + ": " +
                       show(field, field_value(records, field)) +
                       " does not fit its " + std::to_string(width) +
                       (width == 1 ? " bit: " : " bits: ") +
                       show(field, *decoded_value(decoded, field)) +
                       " was sent in " + (width == 1 ? "it" : "them");
    // What the rest set is told once, after the last wide field.
    if (i + 1 == wide.size())
      for (std::size_t k = 0; k < set_elsewhere.size(); ++k)
        note += (k == 0 ? ", and " : ", ") + set_elsewhere[k];
    notes.push_back(note);
  }
}

}  // namespace

std::vector<SpillNote> spill_data(const CallRecords& records,
                                  const std::vector<const RecordField*>& fields,
                                  const std::vector<SentRun>& sent) {
  std::vector<SpillNote> notes;
  for (const SentRun& run : sent) {
    const DecodedRun decoded = decode_run(*run.run, run.data);
    for (const RecordField* field : fields) {
      if (field->run != run.run || field->packed_as == nullptr) continue;
      const std::int64_t given = field_value(records, *field);
      // got is unsigned and is widened to 64 bits, so a negative given value counts as different
      // whatever bits went out.
      if (const auto got = decoded_value(decoded, *field);
          got && static_cast<std::int64_t>(*got) != given)
        notes.push_back({field->name, given, *got});
    }
    if (decoded.reserved != 0)
      notes.push_back({sent.size() > 1
                           ? std::string(run.run->name) + ".reserved"
                           : std::string("reserved"),
                       0, decoded.reserved});
  }
  return notes;
}

std::vector<std::string> spill_notes(
    const CallRecords& records, const std::vector<const RecordField*>& fields,
    const std::vector<SentRun>& sent) {
  std::vector<std::string> notes;
  for (const SentRun& run : sent) notes_of_run(records, fields, run, notes);
  return notes;
}

}  // namespace vrxcore
