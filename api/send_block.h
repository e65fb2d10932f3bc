#pragma once
// The shape of every single-run export: fill the output record with the
// bytes about to be sent, then send them in one transfer.
#include "VRX5120.h"
#include "spi/register_run.h"
#include "spi/transfers.h"

namespace vrx::api {

inline void fill(OUTCTRL& out, const spi::RegisterRun& run) {
  out.command = run.command;
  out.bits7_0 = run.data[0];
}

inline void fill(OUTFREQNCO& out, const spi::RegisterRun& run) {
  out.command = run.command;
  out.bits31_24 = run.data[0];
  out.bits23_16 = run.data[1];
  out.bits15_8 = run.data[2];
  out.bits7_0 = run.data[3];
}

inline void fill(OUTPHINCO& out, const spi::RegisterRun& run) {
  out.command = run.command;
  out.bits15_8 = run.data[0];
  out.bits7_0 = run.data[1];
}

inline void fill(OUTDAC_CFG& out, const spi::RegisterRun& run) {
  out.command = run.command;
  out.bits23_16 = run.data[0];
  out.bits15_8 = run.data[1];
  out.bits7_0 = run.data[2];
}

// The auxiliary record holds its two data bytes in reverse sending order.
inline void fill(OUTDAC_AUX& out, const spi::RegisterRun& run) {
  out.command = run.command;
  out.bits7_0 = run.data[1];
  out.bits15_8 = run.data[0];
}

// Sends one run without an output record.
inline std::int32_t send(std::uint32_t handle, const spi::RegisterRun& run) {
  spi::Transfers transfers(handle);
  transfers.write(run);
  return transfers.result();
}

// The output record is filled before the transfer, so it holds the bytes
// whatever the transfer's outcome.
template <typename Out>
std::int32_t send_block(std::uint32_t handle, const spi::RegisterRun& run,
                        Out& out) {
  fill(out, run);
  return send(handle, run);
}

}  // namespace vrx::api
