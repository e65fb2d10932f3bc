#include "readback/read_target.h"

#include <algorithm>

#include "registers/record_fields.h"
#include "spi/command_byte.h"
#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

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
  throw bad_input("'" + printable(target) +
                  "' is neither a register address (0x00.." +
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

}  // namespace

ReadTarget read_target(const std::string& target) {
  ReadTarget read;
  read.group = runs_of_group(target);
  read.address =
      read.group.empty() ? resolve_target(target) : read.group.front()->address;
  return read;
}

}  // namespace vrxcore
