#pragma once
// What each register's bits mean: the runs of registers the library writes
// as one, and each field's place in its run. This is the inverse of the
// library's packing and the one place the tool knows it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrxtool {

// Run bits high..low carry the field's value from bit value_low up.
struct BitSlice {
  std::uint8_t high;
  std::uint8_t low;
  std::uint8_t value_low;
};

struct FieldLayout {
  std::string_view name;
  std::vector<BitSlice> slices;

  unsigned width() const;
};

// A run of registers sent in one transfer: the first data byte goes to
// first_register and holds the highest bits, each further byte to the next
// lower register.
struct RunLayout {
  std::string_view block;
  std::uint8_t first_register;
  std::uint8_t registers;
  std::vector<FieldLayout> fields;

  std::uint8_t last_register() const {
    return static_cast<std::uint8_t>(first_register - (registers - 1U));
  }
  bool covers(std::uint8_t address) const {
    return address <= first_register && address >= last_register();
  }
};

// Every run, in ascending register order.
const std::vector<RunLayout>& register_runs();
// The registers of every run in ascending order: read_reg's list with
// read_all, and the offsets of rdVRX_5120.
const std::vector<std::uint8_t>& read_back_registers();
// The run that covers the register, or nullptr (0x15..0x18, 0x1e, 0x1f).
const RunLayout* run_of_register(std::uint8_t address);
// The run of a block name (case-insensitive), or nullptr.
const RunLayout* run_of_block(std::string_view block);

struct DecodedField {
  std::string_view name;
  std::uint32_t value;
  unsigned width;
};

struct DecodedRun {
  const RunLayout* layout;  // nullptr: a register with no fields
  std::uint8_t first_register;
  std::vector<std::uint8_t> values;  // in sending order, first register first
  std::vector<DecodedField> fields;
  std::uint32_t reserved;  // set bits that no field owns
};

// values: the run's registers in sending order.
DecodedRun decode_run(const RunLayout& run,
                      std::span<const std::uint8_t> values);
DecodedRun decode_unowned_register(std::uint8_t address, std::uint8_t value);

bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vrxtool
