#include "abi/records_json.h"

#include <algorithm>
#include <cstring>

#include "text/core_error.h"

namespace vrxcore {

namespace blocks = vrx::blocks;

namespace {

// The runs whose input records a block's call takes.
std::vector<const blocks::Run*> runs_of(std::string_view block) {
  std::vector<const blocks::Run*> runs;
  for (const RecordField* field : block_fields(block, false))
    if (field->run != nullptr &&
        std::find(runs.begin(), runs.end(), field->run) == runs.end())
      runs.push_back(field->run);
  return runs;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hex_bytes(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::vector<unsigned char> bytes_of_hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  if (text.size() % 2 != 0)
    throw bad_input("vrx5120 core: bad request: odd hex '" + text + "'");
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0)
      throw bad_input("vrx5120 core: bad request: no hex '" + text + "'");
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return bytes;
}

Json records_json(const CallRecords& records,
                  const std::vector<std::string_view>& names) {
  Json out = Json::object();
  for (const std::string_view block : names)
    for (const blocks::Run* run : runs_of(block))
      out[std::string(run->name)] = hex_bytes(input_record(records, *run));
  out["clock"] = records.clock;
  out["multiplier_code"] = records.multiplier_code;
  return out;
}

CallRecords records_from(const Json& given) {
  CallRecords records;
  if (!given.is_object())
    throw bad_input("vrx5120 core: bad request: records must be an object");
  for (const blocks::Run* run : blocks::kRuns) {
    const auto found = given.find(std::string(run->name));
    if (found == given.end()) continue;
    if (!found->is_string())
      throw bad_input("vrx5120 core: bad request: record " +
                      std::string(run->name) + " must be hex bytes");
    const std::vector<unsigned char> bytes = bytes_of_hex(*found);
    const std::span<unsigned char> record = input_record(records, *run);
    if (bytes.size() != record.size())
      throw bad_input("vrx5120 core: bad request: record " +
                      std::string(run->name) + " takes " +
                      std::to_string(record.size()) + " bytes");
    std::memcpy(record.data(), bytes.data(), bytes.size());
  }
  if (const auto clock = given.find("clock");
      clock != given.end() && clock->is_number_unsigned())
    records.clock = clock->get<std::uint32_t>();
  if (const auto code = given.find("multiplier_code");
      code != given.end() && code->is_number_unsigned())
    records.multiplier_code = code->get<std::uint8_t>();
  return records;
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
