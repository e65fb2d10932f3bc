#include "calls/register_report.h"

#include <algorithm>
#include <iostream>

#include "base/numbers.h"
#include "base/printable.h"
#include "base/tool_error.h"
#include "calls/register_reads.h"
#include "chip/record_fields.h"
#include "chip/register_layout.h"
#include "output/register_listing.h"
#include "run/export_under_way.h"

namespace vrxtool {

namespace {

constexpr std::uint8_t kLastRegister = vrx::spi::kAddressField;

// A register address, or the first register of a block's run.
std::uint8_t resolve_target(const std::string& target) {
  if (is_number_text(target) && !parse_number(target))
    throw bad_input("register address " + printable(target) + " is above " +
                    hex(kLastRegister));
  if (const auto number = parse_number(target)) {
    if (*number > kLastRegister)
      throw bad_input("register address " + target + " is above " +
                      hex(kLastRegister));
    return static_cast<std::uint8_t>(*number);
  }
  if (const RunLayout* run = run_of_block(target)) return run->address;
  std::string blocks;
  for (const RunLayout* run : register_runs())
    blocks.append(" ").append(run->name);
  blocks.append(" ").append(test_register_block());
  throw bad_input("'" + target + "' is neither a register address (0x00.." +
                  hex(kLastRegister) + ") nor a block:" + blocks);
}

// The runs of a block of `set` that spans several (DAC_Current), or none.
std::vector<const RunLayout*> runs_of_group(const std::string& target) {
  const std::string_view block = find_block(target, set_blocks());
  std::vector<const RunLayout*> runs;
  if (block.empty() || run_of_block(block) != nullptr) return runs;
  for (const RecordField* field : block_fields(block, false))
    if (field->run != nullptr &&
        std::find(runs.begin(), runs.end(), field->run) == runs.end())
      runs.push_back(field->run);
  return runs;
}

DecodedRun decode_at(std::uint8_t address, const Registers& values) {
  const RunLayout* run = run_of_register(address);
  if (run == nullptr)
    return decode_unowned_register(address, values.at(address));
  std::vector<std::uint8_t> bytes;
  for (const std::uint8_t reg : run_registers(*run))
    bytes.push_back(values.at(reg));
  return decode_run(*run, bytes);
}

}  // namespace

void check_register_target(const std::string& target) {
  if (runs_of_group(target).empty()) resolve_target(target);
}

int report_registers(Session& s, const std::optional<std::string>& target,
                     bool all, bool json, Registers* read) {
  const ExportUnderWay under_way("read_reg");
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
    for (const RunLayout* run : group)
      for (const std::uint8_t reg : run_registers(*run))
        if (values.count(reg) == 0) values[reg] = read_register(s, reg);
    for (const RunLayout* run : group)
      runs.push_back(decode_at(run->address, values));
    if (all)
      for (const RunLayout* run : register_runs())
        runs.push_back(decode_at(run->address, values));
    if (read != nullptr) *read = values;
  } else if (!address || all) {
    const Registers values = read_all_registers(s, address.value_or(0x00));
    if (address) runs.push_back(decode_at(*address, values));
    for (const RunLayout* run : register_runs())
      runs.push_back(decode_at(run->address, values));
    if (read != nullptr) *read = values;
  } else {
    Registers values;
    const RunLayout* run = run_of_register(*address);
    if (run == nullptr) {
      values[*address] = read_register(s, *address);
    } else {
      for (const std::uint8_t reg : run_registers(*run))
        values[reg] = read_register(s, reg);
    }
    runs.push_back(decode_at(*address, values));
    if (read != nullptr) *read = values;
  }

  if (json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DecodedRun& run : runs) list.push_back(run_json(run));
    s.out << list.dump(2) << "\n";
  } else {
    for (const DecodedRun& run : runs) s.out << format_run(run) << "\n";
  }
  return kExitOk;
}

}  // namespace vrxtool
