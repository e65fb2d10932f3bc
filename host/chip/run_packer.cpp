/*
 * Turns the bytes of an input record into the data bytes of a register run, driven by the run's
 * field table. Limiting changes the record in place and has to come first, because packing takes
 * the values as they stand. Both steps skip a field that reaches past the end of the record.
 */
#include "chip/run_packer.h"

#include <cstring>

namespace vrxtool {

namespace {

namespace blocks = vrx::blocks;

// A member's value; a signed one as its 32-bit pattern.
std::uint32_t load(const blocks::Field& field,
                   std::span<const unsigned char> record) {
  const unsigned char* at = record.data() + field.offset;
  switch (field.type) {
    case blocks::FieldType::kUint8:
      return *at;
    case blocks::FieldType::kUint16: {
      std::uint16_t value;
      // Copied, not cast, because a byte span promises no alignment.
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case blocks::FieldType::kInt32:
      break;
  }
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

bool fits(const blocks::Field& field, std::size_t size) {
  return field.offset + blocks::size_of(field.type) <= size;
}

}  // namespace

void limit_record(const blocks::Run& run, std::span<unsigned char> record) {
  for (const blocks::Field& field : run.fields) {
    if (!field.written_back() || !fits(field, record.size())) continue;
    unsigned char* at = record.data() + field.offset;
    // Compared as the member's own unsigned width, as the library does.
    if (field.type == blocks::FieldType::kUint8) {
      if (*at > field.limit) *at = static_cast<unsigned char>(field.limit);
    } else if (field.type == blocks::FieldType::kUint16) {
      std::uint16_t value;
      std::memcpy(&value, at, sizeof value);
      if (value > field.limit) value = field.limit;
      std::memcpy(at, &value, sizeof value);
    } else {
      // A negative kInt32 counts as a large number here: -1 reads as 0xffffffff and is cut to the
      // limit, not raised to 0.
      std::uint32_t value;
      std::memcpy(&value, at, sizeof value);
      if (value > field.limit) value = field.limit;
      std::memcpy(at, &value, sizeof value);
    }
  }
}

vrx::spi::RegisterRun pack_record(const blocks::Run& run,
                                  std::span<const unsigned char> record) {
  // Masked slices placed over the whole run; flags and unmasked values
  // shifted within their data byte, where what lands above bit 7 is lost.
  std::uint32_t run_bits = 0;
  std::uint32_t in_byte[4] = {};
  for (const blocks::Field& field : run.fields) {
    if (!fits(field, record.size())) continue;
    const std::uint32_t value = load(field, record);
    for (const blocks::BitSlice& slice : field.used_slices()) {
      if (field.masked) {
        // value_lsb picks the part of the value this slice carries; lsb counts over the whole run,
        // with bit 0 in the last data byte.
        run_bits |= blocks::low_bits(value >> slice.value_lsb, slice.width())
                    << slice.lsb;
      } else {
        // The first data byte holds the highest bits: in a four-byte run, lsb 10 falls in byte 4 -
        // 1 - 1 = 2, at bit 2.
        const unsigned byte = run.data_bytes - 1U - slice.lsb / 8U;
        // Nothing is masked here, so a flag of 2 at bit 3 sets bit 4, which may belong to a
        // neighbouring field.
        in_byte[byte] |= value << (slice.lsb % 8U);
      }
    }
  }
  vrx::spi::RegisterRun packed{run.command(), run.data_bytes, {}};
  for (unsigned i = 0; i < run.data_bytes && i < packed.data.size(); ++i) {
    const unsigned shift = 8U * (run.data_bytes - 1U - i);
    // The 0xff mask drops what an unmasked value pushed above bit 7, so it does not carry into the
    // next register.
    packed.data[i] =
        static_cast<std::uint8_t>((run_bits >> shift | in_byte[i]) & 0xffU);
  }
  return packed;
}

}  // namespace vrxtool
