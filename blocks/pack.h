#pragma once
// Limits and packing of a run of register_map.h, on the bytes of its input
// record (little-endian and byte-packed, as the interface lays them out).
// One packer, usable at compile time and at run time, in two forms that
// take each field through the same steps:
//   limit_and_pack<kRun>(record), for a run known at compile time (the
//     library's exports): each field is read from the run at compile time,
//     so that a packer compiles to the shifts and ORs one would write by
//     hand for its register, and no table is looked at while a call runs;
//   limit_record(run, bytes) and pack_record(run, bytes), for any run chosen
//     at run time (the tool, for the exports that report no bytes).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "blocks/register_fields.h"
#include "spi/register_run.h"

namespace vrx::blocks {

static_assert(std::endian::native == std::endian::little,
              "records are read in place as little-endian");

// ---- The steps of a field -------------------------------------------------

// A member of the type Value at `at`.
template <typename Value>
constexpr Value load_as(const unsigned char* at) {
  if (std::is_constant_evaluated()) {
    Value value = 0;
    for (std::size_t i = 0; i < sizeof(Value); ++i)
      value = static_cast<Value>(value | Value{at[i]} << (8U * i));
    return value;
  }
  Value value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename Value>
constexpr void store_as(unsigned char* at, Value value) {
  if (std::is_constant_evaluated()) {
    for (std::size_t i = 0; i < sizeof(Value); ++i)
      at[i] = static_cast<unsigned char>(value >> (8U * i));
    return;
  }
  std::memcpy(at, &value, sizeof value);
}

template <FieldType kType>
using StorageOf =
    std::conditional_t<kType == FieldType::kUint8, std::uint8_t,
                       std::conditional_t<kType == FieldType::kUint16,
                                          std::uint16_t, std::uint32_t>>;

// A member's value; a signed one as its 32-bit pattern.
constexpr std::uint32_t load(FieldType type, const unsigned char* at) {
  switch (type) {
    case FieldType::kUint8:
      return load_as<std::uint8_t>(at);
    case FieldType::kUint16:
      return load_as<std::uint16_t>(at);
    case FieldType::kInt32:
      break;
  }
  return load_as<std::uint32_t>(at);
}

// A field with a limit, as the member's own unsigned width: a larger value
// becomes the limit, and the member is stored back in every case.
template <typename Value>
constexpr void limit_as(unsigned char* at, std::uint16_t limit) {
  Value value = load_as<Value>(at);
  if (value > limit) value = static_cast<Value>(limit);
  store_as<Value>(at, value);
}

// The bits packed so far: masked slices placed over the whole run; flags and
// unmasked values shifted within their data byte, where what lands above bit
// 7 is lost when the byte is formed.
struct PackedBits {
  std::uint32_t run = 0;
  std::uint32_t in_byte[4] = {};
};

// One slice of a field's value: masked, or shifted within its data byte.
template <bool kMasked>
constexpr void add_slice(BitSlice slice, unsigned data_bytes, PackedBits& bits,
                         std::uint32_t value) {
  if constexpr (kMasked) {
    bits.run |= low_bits(value >> slice.value_lsb, slice.width()) << slice.lsb;
  } else {
    const unsigned byte = data_bytes - 1U - slice.lsb / 8U;
    bits.in_byte[byte] |= value << (slice.lsb % 8U);
  }
}

// The run's bytes from its packed bits. Formed in one expression, so that
// the run is built in a register.
constexpr spi::RegisterRun packed_run(std::uint8_t command,
                                      std::uint8_t data_bytes,
                                      const PackedBits& bits) {
  const auto byte = [data_bytes, &bits](unsigned i) {
    if (i >= data_bytes) return std::uint8_t{0};
    const unsigned shift = 8U * (data_bytes - 1U - i);
    return static_cast<std::uint8_t>((bits.run >> shift | bits.in_byte[i]) &
                                     0xffU);
  };
  return {command, data_bytes, {byte(0), byte(1), byte(2), byte(3)}};
}

// ---- A run known at compile time ------------------------------------------

template <const Run& kRun, std::size_t kField>
constexpr void limit_field(unsigned char* record) {
  constexpr Field field = kRun.fields[kField];
  if constexpr (field.written_back())
    limit_as<StorageOf<field.type>>(record + field.offset, field.limit);
}

template <const Run& kRun, std::size_t kField, std::size_t kSlice>
constexpr void add_slice(PackedBits& bits, std::uint32_t value) {
  constexpr Field field = kRun.fields[kField];
  constexpr BitSlice slice = field.slices[kSlice];
  add_slice<field.masked>(slice, kRun.data_bytes, bits, value);
}

template <const Run& kRun, std::size_t kField>
constexpr void add_field(PackedBits& bits, const unsigned char* record) {
  constexpr Field field = kRun.fields[kField];
  const std::uint32_t value =
      load_as<StorageOf<field.type>>(record + field.offset);
  add_slice<kRun, kField, 0>(bits, value);
  if constexpr (field.slice_count > 1) add_slice<kRun, kField, 1>(bits, value);
}

template <const Run& kRun, std::size_t... kFields>
constexpr void limit_fields(unsigned char* record,
                            std::index_sequence<kFields...>) {
  (limit_field<kRun, kFields>(record), ...);
}

template <const Run& kRun, std::size_t... kFields>
constexpr spi::RegisterRun pack_fields(const unsigned char* record,
                                       std::index_sequence<kFields...>) {
  PackedBits bits;
  (add_field<kRun, kFields>(bits, record), ...);
  return packed_run(kRun.command(), kRun.data_bytes, bits);
}

// A record's bytes: an interface record's in place, a byte array's own
// (which compile-time evaluation can read).
template <typename Record>
constexpr unsigned char* record_bytes(Record& record) {
  if constexpr (std::is_same_v<Record,
                               std::array<unsigned char, sizeof(Record)>>)
    return record.data();
  else
    return reinterpret_cast<unsigned char*>(&record);
}
template <typename Record>
constexpr const unsigned char* record_bytes(const Record& record) {
  if constexpr (std::is_same_v<Record,
                               std::array<unsigned char, sizeof(Record)>>)
    return record.data();
  else
    return reinterpret_cast<const unsigned char*>(&record);
}

// The run packed from a caller's record, its limited fields stored back
// first, in offset order. A run with limits needs a record it may write.
template <const Run& kRun, typename Record>
constexpr spi::RegisterRun limit_and_pack(Record& record) {
  static_assert(fits_record(kRun, sizeof(Record)));
  constexpr auto fields = std::make_index_sequence<kRun.fields.size()>();
  if constexpr (kRun.has_limits())
    limit_fields<kRun>(record_bytes(record), fields);
  return pack_fields<kRun>(record_bytes(record), fields);
}

// ---- Any run, at run time -------------------------------------------------

// Whether the field lies inside a record of size bytes.
constexpr bool lies_inside(const Field& field, std::size_t size) {
  return field.offset + size_of(field.type) <= size;
}

// Every limited field of run above its limit set to it, as limit_and_pack
// stores it back; fields that do not lie inside record are left out.
constexpr void limit_record(const Run& run, std::span<unsigned char> record) {
  if (!well_formed(run)) return;
  for (const Field& field : run.fields) {
    if (!field.written_back() || !lies_inside(field, record.size())) continue;
    unsigned char* at = record.data() + field.offset;
    if (field.type == FieldType::kUint8)
      limit_as<std::uint8_t>(at, field.limit);
    else if (field.type == FieldType::kUint16)
      limit_as<std::uint16_t>(at, field.limit);
    else
      limit_as<std::uint32_t>(at, field.limit);
  }
}

// The run packed from record (limits already applied: see limit_record),
// what limit_and_pack sends for the same bytes; fields that do not lie
// inside record are left out, and a run that is not well formed packs no
// data bytes.
constexpr spi::RegisterRun pack_record(const Run& run,
                                       std::span<const unsigned char> record) {
  if (!well_formed(run)) return {run.command(), 0, {}};
  PackedBits bits;
  for (const Field& field : run.fields) {
    if (!lies_inside(field, record.size())) continue;
    const std::uint32_t value = load(field.type, record.data() + field.offset);
    for (const BitSlice& slice : field.used_slices()) {
      if (field.masked)
        add_slice<true>(slice, run.data_bytes, bits, value);
      else
        add_slice<false>(slice, run.data_bytes, bits, value);
    }
  }
  return packed_run(run.command(), run.data_bytes, bits);
}

// ---- The output record ----------------------------------------------------

// The output record: command byte, then the data bytes in the run's order.
template <const Run& kRun, typename Out>
void fill_output(const spi::RegisterRun& packed, Out& out) {
  static_assert(sizeof(Out) == 1U + kRun.data_bytes);
  unsigned char* bytes = record_bytes(out);
  bytes[0] = packed.command;
  for (unsigned i = 0; i < kRun.data_bytes; ++i)
    bytes[1 + i] = packed.data[kRun.output_order == OutputOrder::kReversed
                                   ? kRun.data_bytes - 1U - i
                                   : i];
}

}  // namespace vrx::blocks
