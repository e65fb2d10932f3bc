/*
 * Maps registers to named bit fields and decodes values read from them. A run is a block of
 * consecutive registers taken as one number, first register highest, and a field is a list of
 * slices that say which bits of that number go where in the field's value. The table is built once
 * and searched by address or block name; decode_run then applies a run's slices to its bytes.
 */
#include "register_layout.h"

#include <algorithm>
#include <cctype>

namespace vrxtool {

namespace {

FieldLayout bit(std::string_view name, std::uint8_t at) {
  return {name, {{at, at, 0}}};
}
FieldLayout bits(std::string_view name, std::uint8_t high, std::uint8_t low) {
  return {name, {{high, low, 0}}};
}

// A slice gives its high and low bit in the run, then the place of its low bit in the value. For
// b21_16_5_0, run bits 21..16 become value bits 11..6 and bits 5..0 stay, which makes 12 bits.
std::vector<FieldLayout> dac_cfg_fields() {
  return {bit("b7", 7),
          bit("b6", 6),
          {"b23_22_15_14", {{23, 22, 2}, {15, 14, 0}}},
          bits("b13_8", 13, 8),
          {"b21_16_5_0", {{21, 16, 6}, {5, 0, 0}}}};
}

// The register's low bits hold the field's high bits.
std::vector<FieldLayout> dac_aux_fields() {
  // Register bytes 0x81 0x55 make 0x8155: bits 9..8 are 1 and bits 7..0 are 0x55, so b9_0 is (0x55
  // << 2) | 1 = 0x155.
  return {bit("b15", 15), {"b9_0", {{9, 8, 0}, {7, 0, 2}}}};
}

std::vector<FieldLayout> dac_test01_fields() { return {bits("b7_1", 7, 1)}; }
std::vector<FieldLayout> dac_test23_fields() {
  return {bits("b7_5", 7, 5), bits("b4_1", 4, 1)};
}

std::vector<RunLayout> make_runs() {
  return {
      {"COMMon",
       0x00,
       1,
       {bit("b7", 7), bit("b6", 6), bit("b5", 5), bit("b4", 4), bit("b3", 3),
        bit("b2", 2), bit("b1", 1), bit("b0", 0)}},
      {"TXCFG",
       0x01,
       1,
       {bit("b7", 7), bit("b6", 6), bit("b5", 5), bits("b4_2", 4, 2),
        bits("b1_0", 1, 0)}},
      // Bit 6 has no field.
      {"PLLCFG",
       0x02,
       1,
       {bit("b7", 7), bit("b5", 5), bits("b4_3", 4, 3), bits("b2_1", 2, 1),
        bit("b0", 0)}},
      {"FREQNCO", 0x06, 4, {bits("b31_0", 31, 0)}},
      {"PHINCO", 0x08, 2, {bits("b15_0", 15, 0)}},
      {"DAC_A_CFG", 0x0b, 3, dac_cfg_fields()},
      {"DAC_B_CFG", 0x0e, 3, dac_cfg_fields()},
      {"minus", 0x0f, 1, {bit("b1", 1), bit("b0", 0)}},
      {"PLLTest", 0x10, 1, {bit("b7", 7), bit("b6", 6)}},
      {"DACTest0", 0x11, 1, dac_test01_fields()},
      {"DACTest1", 0x12, 1, dac_test01_fields()},
      {"DACTest2", 0x13, 1, dac_test23_fields()},
      {"DACTest3", 0x14, 1, dac_test23_fields()},
      {"Functional_test",
       0x19,
       1,
       {bit("b6", 6), bit("b5", 5), bit("b4", 4), bits("b3_0", 3, 0)}},
      {"DAC_A_AUX", 0x1b, 2, dac_aux_fields()},
      {"DAC_B_AUX", 0x1d, 2, dac_aux_fields()},
  };
}

std::uint32_t slice_mask(const BitSlice& slice) {
  const unsigned width = slice.high - slice.low + 1U;
  // Shifting a 32-bit value by 32 is undefined, and FREQNCO's slice 31..0 is that wide.
  return width >= 32 ? 0xffffffffU : (1U << width) - 1U;
}

}  // namespace

unsigned FieldLayout::width() const {
  unsigned total = 0;
  for (const BitSlice& slice : slices) total += slice.high - slice.low + 1U;
  return total;
}

const std::vector<RunLayout>& register_runs() {
  static const std::vector<RunLayout> runs = make_runs();
  return runs;
}

const std::vector<std::uint8_t>& read_back_registers() {
  static const std::vector<std::uint8_t> list = [] {
    std::vector<std::uint8_t> registers;
    for (unsigned address = 0; address < 0x20; ++address)
      if (run_of_register(static_cast<std::uint8_t>(address)) != nullptr)
        registers.push_back(static_cast<std::uint8_t>(address));
    return registers;
  }();
  return list;
}

// Gives nullptr for an address that no run covers; read_back_registers leaves such addresses out.
const RunLayout* run_of_register(std::uint8_t address) {
  for (const RunLayout& run : register_runs())
    if (run.covers(address)) return &run;
  return nullptr;
}

const RunLayout* run_of_block(std::string_view block) {
  for (const RunLayout& run : register_runs())
    if (equal_ignoring_case(run.block, block)) return &run;
  return nullptr;
}

// values holds the run's registers in ascending order, at most four, as bits has room for 32 bits.
// The result keeps a pointer to run, which has to outlive it.
DecodedRun decode_run(const RunLayout& run,
                      std::span<const std::uint8_t> values) {
  std::uint32_t bits = 0;
  for (const std::uint8_t value : values) bits = bits << 8U | value;
  DecodedRun decoded{&run,
                     run.first_register,
                     std::vector<std::uint8_t>(values.begin(), values.end()),
                     {},
                     bits};
  for (const FieldLayout& field : run.fields) {
    std::uint32_t value = 0;
    for (const BitSlice& slice : field.slices) {
      const std::uint32_t mask = slice_mask(slice);
      value |= ((bits >> slice.low) & mask) << slice.value_low;
      // reserved starts as the whole number and loses the bits that a field covers, which leaves
      // the set bits without a field: PLLCFG 0xc3 leaves 0x40.
      decoded.reserved &= ~(mask << slice.low);
    }
    decoded.fields.push_back({field.name, value, field.width()});
  }
  return decoded;
}

// The null run marks a value without a layout, so users of the result have to check run before
// following it.
DecodedRun decode_unowned_register(std::uint8_t address, std::uint8_t value) {
  return {nullptr, address, {value}, {}, 0};
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The four-iterator form makes strings of unequal length differ. The casts are needed because
  // tolower is undefined for a negative char.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace vrxtool
