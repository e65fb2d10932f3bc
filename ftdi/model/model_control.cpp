/*
 * Gives C callers a plain interface to the one shared bus: they rebuild its adapters, then read
 * back traffic counts and the registers and faults of adapter 0.
 */
#include "ftdi/model/model_control.h"

#include <cstring>

#include "ftdi/model/model_bus.h"

using vrx::ftdi::model::model_bus;

extern "C" {

FTDI_MODEL_API void ftdi_model_reset(uint32_t adapters) {
  model_bus().clear();
  if (adapters > 0)
    model_bus().add_adapter("Dual RS232", FTDI_MODEL_LOCATION, false);
}

// Adapter 0 must exist: after a reset to 0 adapters, at(0) throws.
FTDI_MODEL_API void ftdi_model_registers(uint8_t out[32]) {
  const auto& registers = model_bus().adapter(0).target.registers();
  std::memcpy(out, registers.data(), registers.size());
}

FTDI_MODEL_API void ftdi_model_get_counters(ftdi_model_counters* out) {
  const auto& c = model_bus().counters();
  out->usb_writes = c.writes;
  out->usb_reads = c.reads;
  out->sleeps = c.sleeps;
  // Cut to 32 bits, so it wraps after about 49.7 days of modelled sleep.
  out->slept_ms = static_cast<uint32_t>(c.slept_ms);
}

FTDI_MODEL_API void ftdi_model_clear_counters(void) {
  model_bus().counters() = {};
}

FTDI_MODEL_API uint32_t ftdi_model_faults(void) {
  auto& adapter = model_bus().adapter(0);
  return adapter.target.faults() + adapter.engine->unmodelled_commands();
}
}
