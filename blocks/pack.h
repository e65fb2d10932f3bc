#pragma once
// Limits and packing of a run of register_map.h, on the bytes of its input
// record (little-endian and byte-packed, as the interface lays them out).
// The run is a template argument and each field is read from it at compile
// time, so a packer compiles to the shifts and ORs one would write by hand
// for its register: no table is looked at while a call runs.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "blocks/register_fields.h"
#include "spi/register_run.h"

namespace vrx::blocks {

static_assert(std::endian::native == std::endian::little,
              "records are read in place as little-endian");

template <FieldType kType>
using StorageOf =
    std::conditional_t<kType == FieldType::kUint8, std::uint8_t,
                       std::conditional_t<kType == FieldType::kUint16,
                                          std::uint16_t, std::uint32_t>>;

// A member's value; a signed one as its 32-bit pattern.
template <FieldType kType>
std::uint32_t load(const unsigned char* at) {
  StorageOf<kType> value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Field kField of kRun, when it has a limit: a larger value becomes the
// limit, and the field is stored back with its own width in every case.
template <const Run& kRun, std::size_t kField>
void limit_field(unsigned char* record) {
  constexpr Field field = kRun.fields[kField];
  if constexpr (field.written_back()) {
    using Value = StorageOf<field.type>;
    Value value;
    std::memcpy(&value, record + field.offset, sizeof value);
    if (value > field.limit) value = field.limit;
    std::memcpy(record + field.offset, &value, sizeof value);
  }
}

// The bits packed so far: masked slices placed over the whole run; flags and
// unmasked values shifted within their data byte, where what lands above bit
// 7 is lost when the byte is formed.
struct PackedBits {
  std::uint32_t run = 0;
  std::uint32_t in_byte[4] = {};
};

template <const Run& kRun, std::size_t kField, std::size_t kSlice>
void add_slice(PackedBits& bits, std::uint32_t value) {
  constexpr Field field = kRun.fields[kField];
  constexpr BitSlice slice = field.slices[kSlice];
  if constexpr (field.masked) {
    bits.run |= low_bits(value >> slice.value_lsb, slice.width()) << slice.lsb;
  } else {
    constexpr unsigned byte = kRun.data_bytes - 1U - slice.lsb / 8U;
    bits.in_byte[byte] |= value << (slice.lsb % 8U);
  }
}

template <const Run& kRun, std::size_t kField>
void add_field(PackedBits& bits, const unsigned char* record) {
  constexpr Field field = kRun.fields[kField];
  const std::uint32_t value = load<field.type>(record + field.offset);
  add_slice<kRun, kField, 0>(bits, value);
  if constexpr (field.slice_count > 1) add_slice<kRun, kField, 1>(bits, value);
}

template <const Run& kRun, std::size_t... kFields>
void limit_fields(unsigned char* record, std::index_sequence<kFields...>) {
  (limit_field<kRun, kFields>(record), ...);
}

template <const Run& kRun, std::size_t... kFields>
spi::RegisterRun pack_fields(const unsigned char* record,
                             std::index_sequence<kFields...>) {
  PackedBits bits;
  (add_field<kRun, kFields>(bits, record), ...);
  // Formed in one expression, so that the run is built in a register.
  const auto byte = [&bits](unsigned i) {
    if (i >= kRun.data_bytes) return std::uint8_t{0};
    const unsigned shift = 8U * (kRun.data_bytes - 1U - i);
    return static_cast<std::uint8_t>((bits.run >> shift | bits.in_byte[i]) &
                                     0xffU);
  };
  return {
      kRun.command(), kRun.data_bytes, {byte(0), byte(1), byte(2), byte(3)}};
}

template <typename Record>
unsigned char* record_bytes(Record& record) {
  return reinterpret_cast<unsigned char*>(&record);
}
template <typename Record>
const unsigned char* record_bytes(const Record& record) {
  return reinterpret_cast<const unsigned char*>(&record);
}

// The run packed from a caller's record, its limited fields stored back
// first, in offset order. A run with limits needs a record it may write.
template <const Run& kRun, typename Record>
spi::RegisterRun limit_and_pack(Record& record) {
  static_assert(fits_record(kRun, sizeof(Record)));
  constexpr auto fields = std::make_index_sequence<kRun.fields.size()>();
  if constexpr (kRun.has_limits())
    limit_fields<kRun>(record_bytes(record), fields);
  return pack_fields<kRun>(record_bytes(record), fields);
}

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
