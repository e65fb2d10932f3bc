/*
 * Turns call records into JSON and back, and lists field values by name. Going out, block names
 * are resolved to the runs behind their fields, and those runs' records are written into one
 * object. Coming in, the whole object is read in one go, and a fault found there becomes a
 * bad-request error that names the record or shows the text at fault. Field values are read from
 * the records one by one and grouped under their block.
 */
#include "abi/records_json.h"

#include <algorithm>

#include "text/core_error.h"

namespace vrxcore {

namespace blocks = vrx::blocks;

namespace {

// The runs whose input records a block's call takes.
std::vector<const blocks::Run*> runs_of(std::string_view block) {
  // Several fields can share a run, so a run is added the first time it is met, which keeps the
  // order of the fields. Fields without a run are passed over.
  std::vector<const blocks::Run*> runs;
  for (const RecordField* field : block_fields(block, false))
    if (field->run != nullptr &&
        std::find(runs.begin(), runs.end(), field->run) == runs.end())
      runs.push_back(field->run);
  return runs;
}

}  // namespace

Json records_json(const CallRecords& records,
                  const std::vector<std::string_view>& names) {
  std::vector<const blocks::Run*> runs;
  for (const std::string_view block : names)
    for (const blocks::Run* run : runs_of(block)) runs.push_back(run);
  Json out = Json::object();
  vrxcoreabi::put_records(out, records, runs);
  return out;
}

CallRecords records_from(const Json& given) {
  using vrxcoreabi::RecordFault;
  if (!given.is_object())
    throw bad_input("vrx5120 core: bad request: records must be an object");
  CallRecords records;
  const auto bad = vrxcoreabi::take_records(records, given);
  if (!bad) return records;
  const std::string name = bad->run->name;
  // Called just in the two hex cases, where the value is known to be text; with kNotText the
  // conversion to a string would itself throw.
  const auto text = [&] { return given.at(name).get<std::string>(); };
  switch (bad->fault) {
    // Leaves the switch for the general refusal at the end.
    case RecordFault::kNotText:
      break;
    case RecordFault::kOddHex:
      throw bad_input("vrx5120 core: bad request: odd hex '" + text() + "'");
    case RecordFault::kNoHex:
      throw bad_input("vrx5120 core: bad request: no hex '" + text() + "'");
    case RecordFault::kOtherSize:
      // The expected length is taken from the record itself, so the message follows the record's
      // real size.
      throw bad_input("vrx5120 core: bad request: record " + name + " takes " +
                      std::to_string(input_record(records, *bad->run).size()) +
                      " bytes");
  }
  throw bad_input("vrx5120 core: bad request: record " + name +
                  " must be hex bytes");
}

Json values_json(const CallRecords& records,
                 const std::vector<std::string_view>& names, bool for_write) {
  Json out = Json::object();
  for (const std::string_view block : names) {
    Json fields = Json::object();
    for (const RecordField* field : block_fields(block, for_write))
      fields[field->name] = field_value(records, *field);
    out[std::string(block)] = std::move(fields);
  }
  return out;
}

}  // namespace vrxcore
