#pragma once
// The words in which register_map.h describes the chip: a run of registers
// written in one transfer, and the record fields that fill its bits.
//
// Bits are numbered over the whole run, the first data byte sent holding the
// highest: a run of three data bytes carries bits 23..0, its first byte bits
// 23..16. A field fills one or two slices of those bits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "spi/command_byte.h"

namespace vrx::blocks {

// The C type of a record member.
enum class FieldType : std::uint8_t { kInt32, kUint8, kUint16 };

constexpr unsigned size_of(FieldType type) {
  return type == FieldType::kUint8 ? 1U : type == FieldType::kUint16 ? 2U : 4U;
}

enum class FieldKind : std::uint8_t {
  // A 32-bit integer meant to hold 0 or 1, shifted to its bit within its
  // data byte and ORed in unmasked: whatever lands above bit 7 of that byte
  // is lost.
  kFlag,
  // An unsigned value (or FREQNCO's 32-bit word). Masked: each slice takes
  // only its own bits of the value. Unmasked: the value is shifted to its one
  // slice whole, and bits above the slice land in the register bits above it.
  kValue,
};

// Run bits msb..lsb carry the field's value bits from value_lsb up.
struct BitSlice {
  std::uint8_t msb;
  std::uint8_t lsb;
  std::uint8_t value_lsb = 0;

  constexpr unsigned width() const { return msb - lsb + 1U; }
};

// The low width bits of value.
constexpr std::uint32_t low_bits(std::uint32_t value, unsigned width) {
  return width >= 32 ? value : value & ((1U << width) - 1U);
}

inline constexpr std::uint16_t kNoLimit = 0;

struct Field {
  const char* member;  // in the input record; the tool's name for the field
  FieldKind kind;
  FieldType type;
  std::uint8_t offset;  // of the member in the input record
  std::array<BitSlice, 2> slices;
  std::uint8_t slice_count;
  bool masked;
  // A larger value becomes the limit and is stored back into the caller's
  // record before packing: every limited field is written back.
  std::uint16_t limit = kNoLimit;
  // How the tool names the register bits when they are not the member's
  // name (FREQNCO's run holds b31_0, the record field is frequency).
  const char* register_name = nullptr;

  constexpr std::span<const BitSlice> used_slices() const {
    return {slices.data(), slice_count};
  }
  constexpr bool written_back() const { return limit != kNoLimit; }
  constexpr std::string_view name() const {
    return register_name != nullptr ? register_name : member;
  }
  constexpr unsigned width() const {
    unsigned total = 0;
    for (const BitSlice& slice : used_slices()) total += slice.width();
    return total;
  }
};

// The output record holds the command byte, then the data bytes in sending
// order, or (DAC_x_AUX) in the reverse of it.
enum class OutputOrder : std::uint8_t { kSendingOrder, kReversed };

struct Run {
  const char* name;           // the block export, or the test record
  const char* input_record;   // as the interface names it
  const char* output_record;  // nullptr: the export fills none
  std::uint8_t address;       // of the first register, which gets the first
                              // data byte; each further byte the next lower
  std::uint8_t data_bytes;
  std::span<const Field> fields;  // in record offset order
  OutputOrder output_order = OutputOrder::kSendingOrder;

  constexpr std::uint8_t command() const {
    return spi::write_command(address, data_bytes);
  }
  constexpr unsigned bits() const { return 8U * data_bytes; }
  constexpr bool covers(std::uint8_t reg) const {
    for (unsigned i = 0; i < data_bytes; ++i)
      if (spi::register_of_data_byte(command(), i) == reg) return true;
    return false;
  }
  constexpr bool has_limits() const {
    for (const Field& field : fields)
      if (field.written_back()) return true;
    return false;
  }
};

// ---- Building fields ------------------------------------------------------

constexpr BitSlice bit(std::uint8_t at) { return {at, at, 0}; }
constexpr BitSlice bits(std::uint8_t msb, std::uint8_t lsb,
                        std::uint8_t value_lsb = 0) {
  return {msb, lsb, value_lsb};
}

template <typename Member>
constexpr FieldType field_type_of() {
  if constexpr (sizeof(Member) == 1)
    return FieldType::kUint8;
  else if constexpr (sizeof(Member) == 2)
    return FieldType::kUint16;
  else
    return FieldType::kInt32;
}

// A flag member of record, filling one run bit.
#define VRX_FLAG(record, member, slice)                             \
  ::vrx::blocks::Field {                                            \
#member, ::vrx::blocks::FieldKind::kFlag,                       \
        ::vrx::blocks::field_type_of < decltype(record::member)>(), \
        static_cast < std::uint8_t>(offsetof(record, member)),      \
        {slice }, 1, false                                          \
  }

// An unsigned member shifted whole into one slice.
#define VRX_VALUE(record, member, slice, limit)                     \
  ::vrx::blocks::Field {                                            \
#member, ::vrx::blocks::FieldKind::kValue,                      \
        ::vrx::blocks::field_type_of < decltype(record::member)>(), \
        static_cast < std::uint8_t>(offsetof(record, member)),      \
        {slice }, 1, false, limit                                   \
  }

// An unsigned member of which each slice takes only its own bits.
#define VRX_MASKED(record, member, limit, ...)                             \
  ::vrx::blocks::Field {                                                   \
#member, ::vrx::blocks::FieldKind::kValue,                             \
        ::vrx::blocks::field_type_of < decltype(record::member)>(),        \
        static_cast < std::uint8_t>(offsetof(record, member)),             \
        {__VA_ARGS__ },                                                    \
         static_cast < std::uint8_t>                                       \
             (std::initializer_list <::vrx::blocks::BitSlice>{__VA_ARGS__} \
                  .size()),                                                \
         true, limit                                                       \
  }

// ---- Compile-time checks and write_reg's variants -------------------------

// Every slice lies inside the run and inside the member's value, no two
// fields share a run bit, and an unmasked field has one slice within one
// data byte.
constexpr bool well_formed(const Run& run) {
  std::uint64_t owned = 0;
  for (const Field& field : run.fields) {
    if (field.slice_count < 1 || field.slice_count > 2) return false;
    if (field.kind == FieldKind::kFlag &&
        (field.type != FieldType::kInt32 || field.masked))
      return false;
    if (!field.masked &&
        (field.slice_count != 1 || field.slices[0].value_lsb != 0 ||
         field.slices[0].msb / 8U != field.slices[0].lsb / 8U))
      return false;
    for (const BitSlice& slice : field.used_slices()) {
      if (slice.msb < slice.lsb || slice.msb >= run.bits() ||
          slice.value_lsb + slice.width() > 8U * size_of(field.type))
        return false;
      const std::uint64_t mask = ((std::uint64_t{1} << slice.width()) - 1U)
                                 << slice.lsb;
      if ((owned & mask) != 0) return false;
      owned |= mask;
    }
  }
  return run.data_bytes >= 1 && run.data_bytes <= 4;
}

// Every field lies inside a record of record_size bytes.
constexpr bool fits_record(const Run& run, std::size_t record_size) {
  for (const Field& field : run.fields)
    if (field.offset + size_of(field.type) > record_size) return false;
  return true;
}

consteval bool same_name(const char* a, const char* b) {
  return std::string_view(a) == std::string_view(b);
}

// The fields with member's limit replaced.
template <std::size_t N>
consteval std::array<Field, N> with_limit(std::array<Field, N> fields,
                                          const char* member,
                                          std::uint16_t limit) {
  for (Field& field : fields)
    if (same_name(field.member, member)) field.limit = limit;
  return fields;
}

// The fields without member: it is not read.
template <std::size_t N>
consteval std::array<Field, N - 1> without(const std::array<Field, N>& fields,
                                           const char* member) {
  std::array<Field, N - 1> kept{};
  std::size_t n = 0;
  for (const Field& field : fields)
    if (!same_name(field.member, member) && n < N - 1) kept[n++] = field;
  return kept;
}

// The run packed from other fields.
constexpr Run with_fields(Run run, std::span<const Field> fields) {
  run.fields = fields;
  return run;
}

}  // namespace vrx::blocks
