#pragma once
// A run of the register description packed at run time, from the bytes of
// its input record: what the library's compile-time packer (blocks/pack.h)
// sends for the same record, found without the library's help, for the
// exports that report no bytes (minus, DAC_Current).
#include <cstdint>
#include <span>

#include "blocks/register_fields.h"
#include "spi/register_run.h"

namespace vrxtool {

// Every limited field of record above its limit set to it, as the library
// stores it back before packing.
void limit_record(const vrx::blocks::Run& run, std::span<unsigned char> record);

// The run packed from record, which must hold every field of run (limits
// already applied: see limit_record).
vrx::spi::RegisterRun pack_record(const vrx::blocks::Run& run,
                                  std::span<const unsigned char> record);

}  // namespace vrxtool
