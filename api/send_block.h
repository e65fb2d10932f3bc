#pragma once
// The shape of every single-run export: limit and pack the record as its run
// describes, fill the output record with the bytes about to be sent, then
// send them in one transfer.
#include <cstdint>

#include "blocks/pack.h"
#include "spi/register_run.h"
#include "spi/transfers.h"

namespace vrx::api {

// Sends one run without an output record. The run is taken by value: it
// fits a register, and the call's buffers keep this out of line.
inline std::int32_t send(std::uint32_t handle, spi::RegisterRun run) {
  spi::Writer writer(handle);
  writer.write(run);
  return writer.result();
}

// The output record is filled before the transfer, so it holds the bytes
// whatever the transfer's outcome.
template <const blocks::Run& kRun, typename In, typename Out>
std::int32_t send_block(std::uint32_t handle, In& in, Out& out) {
  const spi::RegisterRun run = blocks::limit_and_pack<kRun>(in);
  blocks::fill_output<kRun>(run, out);
  return send(handle, run);
}

}  // namespace vrx::api
