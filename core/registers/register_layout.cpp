#include "registers/register_layout.h"

#include <algorithm>
#include <cctype>

#include "spi/command_byte.h"

namespace vrxcore {

namespace {

// A one-register run lists its fields from bit 7 down, as its register
// diagram reads (PLLCFG's record is not in bit order); a longer run in record
// order, which keeps each split field beside its neighbours by name.
std::vector<vrx::blocks::Field> fields_in_display_order(const RunLayout& run) {
  std::vector<vrx::blocks::Field> fields(run.fields.begin(), run.fields.end());
  if (run.data_bytes == 1)
    std::stable_sort(
        fields.begin(), fields.end(),
        [](const vrx::blocks::Field& a, const vrx::blocks::Field& b) {
          return a.slices[0].msb > b.slices[0].msb;
        });
  return fields;
}

}  // namespace

std::span<const RunLayout* const> register_runs() { return vrx::blocks::kRuns; }

std::span<const std::uint8_t> read_back_registers() {
  return vrx::blocks::kReadBackList;
}

const RunLayout* run_of_register(std::uint8_t address) {
  for (const RunLayout* run : register_runs())
    if (run->covers(address)) return run;
  return nullptr;
}

const RunLayout* run_of_block(std::string_view block) {
  for (const RunLayout* run : register_runs())
    if (equal_ignoring_case(run->name, block)) return run;
  return nullptr;
}

std::vector<std::uint8_t> run_registers(const RunLayout& run) {
  std::vector<std::uint8_t> registers;
  for (unsigned i = 0; i < run.data_bytes; ++i)
    registers.push_back(vrx::spi::register_of_data_byte(run.command(), i));
  return registers;
}

DecodedRun decode_run(const RunLayout& run,
                      std::span<const std::uint8_t> values) {
  std::uint32_t bits = 0;
  for (const std::uint8_t value : values) bits = bits << 8U | value;
  DecodedRun decoded{&run,
                     run.address,
                     std::vector<std::uint8_t>(values.begin(), values.end()),
                     {},
                     bits};
  for (const vrx::blocks::Field& field : fields_in_display_order(run)) {
    std::uint32_t value = 0;
    for (const vrx::blocks::BitSlice& slice : field.used_slices()) {
      const std::uint32_t mask = vrx::blocks::low_bits(~0U, slice.width());
      value |= ((bits >> slice.lsb) & mask) << slice.value_lsb;
      decoded.reserved &= ~(mask << slice.lsb);
    }
    decoded.fields.push_back({field.name(), value, field.width()});
  }
  return decoded;
}

DecodedRun decode_unowned_register(std::uint8_t address, std::uint8_t value) {
  return {nullptr, address, {value}, {}, 0};
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace vrxcore
