// vrx5120 read [ADDRESS|BLOCK] [--all] [--json]: registers through read_reg,
// decoded field by field, as text lines for people or JSON for scripts.
#include <algorithm>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "numbers.h"
#include "record_fields.h"
#include "register_layout.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

// The mask of the address bits doubles as the highest address.
constexpr std::uint8_t kLastRegister = vrx::spi::kAddressField;

// A register address, or the first register of a block's run.
std::uint8_t resolve_target(const std::string& target) {
  // Numbers are tried before block names. An address in the middle of a run is returned as it is;
  // decode_at later finds the run around it.
  if (const auto number = parse_number(target)) {
    // Checked before the cast to 8 bits, which would turn 0x101 into 0x01.
    if (*number > kLastRegister)
      throw bad_input("register address " + target + " is above " +
                      hex(kLastRegister));
    return static_cast<std::uint8_t>(*number);
  }
  if (const RunLayout* run = run_of_block(target)) return run->address;
  std::string blocks;
  for (const RunLayout* run : register_runs())
    blocks.append(" ").append(run->name);
  // DAC_Current is added by hand because it spans several runs and so is not in the run list.
  // run_read handles it through runs_of_group before it gets here.
  blocks += " DAC_Current";
  throw bad_input("'" + target +
                  "' is neither a register address (0x00..0x1f) nor a "
                  "block:" +
                  blocks);
}

// The runs of a block of `set` that spans several (DAC_Current), or none.
std::vector<const RunLayout*> runs_of_group(const std::string& target) {
  const std::string_view block = find_block(target, set_blocks());
  std::vector<const RunLayout*> runs;
  // An unknown name and a block that is a run itself both give an empty list, which sends the
  // caller on to resolve_target.
  if (block.empty() || run_of_block(block) != nullptr) return runs;
  // Many fields share a run, so each run is added once, in the order its first field appears.
  for (const RecordField* field : block_fields(block, false))
    if (field->run != nullptr &&
        std::find(runs.begin(), runs.end(), field->run) == runs.end())
      runs.push_back(field->run);
  return runs;
}

// values must hold every register of the run, not just address: at() throws on a missing one. Any
// address inside a run decodes the whole run.
DecodedRun decode_at(std::uint8_t address, const Registers& values) {
  const RunLayout* run = run_of_register(address);
  if (run == nullptr)
    return decode_unowned_register(address, values.at(address));
  std::vector<std::uint8_t> bytes;
  for (const std::uint8_t reg : run_registers(*run))
    bytes.push_back(values.at(reg));
  return decode_run(*run, bytes);
}

std::string pad(std::string text, std::size_t width) {
  // Text that already fills the column is not cut, and gets no space after it.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string address_range(const DecodedRun& run) {
  std::string text = hex(run.first_register);
  // Addresses go down in sending order: a first register of 0x08 with four values ends at 0x08 - 3
  // = 0x05.
  if (run.values.size() > 1)
    text += ".." + hex(static_cast<std::uint8_t>(run.first_register -
                                                 (run.values.size() - 1)));
  return text;
}

// Fields of 5 bits and more in hexadecimal, narrower ones in decimal.
std::string format_field_value(std::uint32_t value, unsigned width) {
  if (width < 5) return std::to_string(value);
  // Rounds up to whole hex digits: 5 bits take 2 digits, 12 bits take 3.
  return hex(value, static_cast<int>((width + 3) / 4));
}

// "0x01        TXCFG        0xb3   b7=1 b6=0 b5=1 b4_2=4 b1_0=3"
std::string format_run(const DecodedRun& run) {
  std::string values;
  for (const std::uint8_t value : run.values)
    values.append(values.empty() ? "" : " ").append(hex(value));
  std::string line =
      pad(address_range(run), 12) +
      pad(std::string(run.layout != nullptr ? run.layout->name : "-"), 17) +
      pad(values, 21);
  if (run.layout == nullptr) line += "(no fields)";
  for (const DecodedField& field : run.fields)
    line += std::string(field.name) + "=" +
            format_field_value(field.value, field.width) + " ";
  // Shown only when set, with two hex digits for each register of the run.
  if (run.reserved != 0)
    line += "reserved=" +
            hex(run.reserved, static_cast<int>(run.values.size() * 2));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// {"block": "TXCFG", "registers": [1], "values": [179],
//  "fields": {"b7": 1, ...}, "reserved": 0}
nlohmann::ordered_json run_json(const DecodedRun& run) {
  nlohmann::ordered_json registers = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < run.values.size(); ++i)
    registers.push_back(run.first_register - i);
  // ordered_json keeps insertion order, so the fields come out in the order decode_run listed
  // them.
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const DecodedField& field : run.fields)
    fields[std::string(field.name)] = field.value;
  // A register that no run covers has null as its block.
  const nlohmann::ordered_json block =
      run.layout != nullptr ? nlohmann::ordered_json(run.layout->name)
                            : nlohmann::ordered_json(nullptr);
  return {{"block", block},
          {"registers", registers},
          {"values", run.values},
          {"fields", fields},
          {"reserved", run.reserved}};
}

}  // namespace

// One read_reg call in its read-all mode fetches the addressed register and the whole read-back
// list. The result holds just those registers, so decoding every run from it relies on the list
// covering every run.
Registers read_all_registers(Session& s, std::uint8_t address) {
  readVRX_5120 first{};
  rdVRX_5120 all{};
  check_result(s.api.read_reg(s.handle, address, &first, 1, &all), "read_reg");
  Registers values{{address, first.value}};
  const std::span<const std::uint8_t> list = read_back_registers();
  // The library's array runs parallel to the list: entry i is the value of register list[i]. If
  // address is on the list too, the list's value replaces the first one.
  for (std::size_t offset = 0; offset < list.size(); ++offset)
    values[list[offset]] = all.registers[offset];
  return values;
}

std::uint8_t read_register(Session& s, std::uint8_t address) {
  readVRX_5120 value{};
  check_result(s.api.read_reg(s.handle, address, &value, 0, nullptr),
               "read_reg");
  return value.value;
}

// Handles three cases: a block made of several runs, the whole chip (no target, or --all), and a
// single run or register. Each gathers raw values first and decodes afterwards, so text and JSON
// output share the same decoded runs.
int run_read(Session& s, const std::optional<std::string>& target, bool all,
             bool json) {
  // Tried before resolve_target, which would reject DAC_Current as an unknown name.
  const std::vector<const RunLayout*> group =
      target ? runs_of_group(*target) : std::vector<const RunLayout*>{};
  const std::optional<std::uint8_t> address =
      !target         ? std::nullopt
      : group.empty() ? std::optional(resolve_target(*target))
                      : std::optional(group.front()->address);

  std::vector<DecodedRun> runs;
  if (!group.empty()) {
    Registers values;
    if (all) values = read_all_registers(s, *address);
    // After a read of everything, only registers still missing are read one by one; without --all
    // that is each register of the group.
    for (const RunLayout* run : group)
      for (const std::uint8_t reg : run_registers(*run))
        if (values.count(reg) == 0) values[reg] = read_register(s, reg);
    for (const RunLayout* run : group)
      runs.push_back(decode_at(run->address, values));
    // The group has already been listed at the top, so with --all its runs appear twice.
    if (all)
      for (const RunLayout* run : register_runs())
        runs.push_back(decode_at(run->address, values));
  } else if (!address || all) {
    // The call needs an address even when none was asked for, hence 0x00.
    const Registers values = read_all_registers(s, address.value_or(0x00));
    // The target goes first. For an address outside every run this is its only appearance, as the
    // loop below walks runs only.
    if (address) runs.push_back(decode_at(*address, values));
    for (const RunLayout* run : register_runs())
      runs.push_back(decode_at(run->address, values));
  } else {
    Registers values;
    const RunLayout* run = run_of_register(*address);
    if (run == nullptr) {
      values[*address] = read_register(s, *address);
    } else {
      // The whole run is read even if one address was named, because a field may be split over
      // several registers.
      for (const std::uint8_t reg : run_registers(*run))
        values[reg] = read_register(s, reg);
    }
    runs.push_back(decode_at(*address, values));
  }

  if (json) {
    // Always an array, even for a single run, so scripts can parse one shape.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DecodedRun& run : runs) list.push_back(run_json(run));
    s.out << list.dump(2) << "\n";
  } else {
    for (const DecodedRun& run : runs) s.out << format_run(run) << "\n";
  }
  return kExitOk;
}

}  // namespace vrxtool
