/*
 * Control of the libFTCSPI.so built over the MPSSE engine model (tests and
 * benchmarks only): its adapters, their registers, and what went over the
 * modelled USB.
 */
#ifndef VRX5120_FTDI_MODEL_CONTROL_H
#define VRX5120_FTDI_MODEL_CONTROL_H

#include <stdint.h>

#define FTDI_MODEL_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The modelled adapter's name and location. */
#define FTDI_MODEL_NAME "Dual RS232 A"
#define FTDI_MODEL_LOCATION 0x01200001u

typedef struct ftdi_model_counters {
  uint32_t usb_writes;
  uint32_t usb_reads;
  uint32_t sleeps;
  uint32_t slept_ms;
} ftdi_model_counters;

/* Replaces the adapters by `adapters` fresh FT2232D models (0 or 1), with
 * registers 0, clock at 0 and counters 0. No handle may be open. */
FTDI_MODEL_API void ftdi_model_reset(uint32_t adapters);
FTDI_MODEL_API void ftdi_model_registers(uint8_t out[32]);
FTDI_MODEL_API void ftdi_model_get_counters(ftdi_model_counters *out);
FTDI_MODEL_API void ftdi_model_clear_counters(void);
/* SPI frames cut inside a byte, CS edges with SK high, commands the engine
 * does not model. */
FTDI_MODEL_API uint32_t ftdi_model_faults(void);

#ifdef __cplusplus
}
#endif

#endif
