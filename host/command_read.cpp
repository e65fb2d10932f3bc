// vrx5120 read [ADDRESS|BLOCK] [--all] [--json]: registers through read_reg,
// decoded field by field.
#include <iostream>
#include <map>

#include "commands.h"
#include "numbers.h"
#include "register_layout.h"
#include "register_reads.h"
#include "register_report.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

constexpr std::uint8_t kLastRegister = 0x1f;

// A register address, or the first register of a block's run.
std::uint8_t resolve_target(const std::string& target) {
  if (const auto number = parse_number(target)) {
    if (*number > kLastRegister)
      throw bad_input("register address " + target + " is above " +
                      hex(kLastRegister));
    return static_cast<std::uint8_t>(*number);
  }
  if (const RunLayout* run = run_of_block(target)) return run->first_register;
  std::string blocks;
  for (const RunLayout& run : register_runs())
    blocks.append(" ").append(run.block);
  throw bad_input("'" + target +
                  "' is neither a register address (0x00..0x1f) nor a "
                  "block:" +
                  blocks);
}

DecodedRun decode_at(std::uint8_t address, const Registers& values) {
  const RunLayout* run = run_of_register(address);
  if (run == nullptr)
    return decode_unowned_register(address, values.at(address));
  std::vector<std::uint8_t> bytes;
  for (std::uint8_t i = 0; i < run->registers; ++i)
    bytes.push_back(
        values.at(static_cast<std::uint8_t>(run->first_register - i)));
  return decode_run(*run, bytes);
}

}  // namespace

int run_read(Session& s, const std::optional<std::string>& target, bool all,
             bool json) {
  const std::optional<std::uint8_t> address =
      target ? std::optional(resolve_target(*target)) : std::nullopt;

  std::vector<DecodedRun> runs;
  if (!address || all) {
    const Registers values = read_all_registers(s, address.value_or(0x00));
    if (address) runs.push_back(decode_at(*address, values));
    for (const RunLayout& run : register_runs())
      runs.push_back(decode_at(run.first_register, values));
  } else {
    Registers values;
    const RunLayout* run = run_of_register(*address);
    if (run == nullptr) {
      values[*address] = read_register(s, *address);
    } else {
      for (std::uint8_t i = 0; i < run->registers; ++i) {
        const auto reg = static_cast<std::uint8_t>(run->first_register - i);
        values[reg] = read_register(s, reg);
      }
    }
    runs.push_back(decode_at(*address, values));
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
