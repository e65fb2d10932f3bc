/*
 * The simulated chip behind the project's own FTCSPI library: one VRX5120
 * register file of 32 bytes per device handle, plus a control API for tests
 * and tools. Thread-safe.
 *
 * Chip model: a write call whose command byte has bit 7 clear stores its
 * data bytes at the address in bits 4..0 and the next lower addresses (first
 * data byte at the named address, wrapping below 0x00 to 0x1f); a write with
 * bit 7 set changes nothing. A read call returns the named register in byte 0
 * of the read buffer and sets the returned count to 1. A call made to fail
 * changes no register and writes nothing into the caller's buffers.
 */
#ifndef VRX5120_SIM_H
#define VRX5120_SIM_H

#include <stdint.h>

#if defined(_WIN32)
#define VRXSIM_API
#else
#define VRXSIM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VRXSIM_REGISTERS 32
#define VRXSIM_MAX_DATA 16

enum vrxsim_kind { VRXSIM_WRITE = 0, VRXSIM_READ = 1 };

/* One FTCSPI call as it arrived. Arguments are numbered as in the call. */
typedef struct vrxsim_call {
  uint32_t kind;               /* vrxsim_kind */
  uint32_t handle;             /* argument 1 */
  uint32_t start_condition[4]; /* argument 2, contents */
  uint32_t arg3;
  uint32_t arg4;
  uint32_t control_bits;  /* argument 5 */
  uint32_t control_bytes; /* argument 7 */
  uint32_t arg8;
  uint32_t arg9;                 /* write: data bits; read: 0 expected */
  uint32_t data_bits_to_read;    /* read: argument 10 */
  uint32_t data_bytes;           /* write: argument 11 */
  uint32_t wait_complete[4];     /* write: argument 12, contents */
  uint32_t high_pins[8];         /* argument 13, contents */
  uint32_t returned_on_entry;    /* read: *argument 12 on entry */
  uint8_t control_byte;          /* byte 0 of the control buffer */
  uint8_t data[VRXSIM_MAX_DATA]; /* write: first data bytes sent */
  uint8_t read_value;            /* read: byte delivered (if status 0) */
  uint32_t status;               /* what the call returned */
  uint64_t control_buffer;       /* buffer addresses, to tell buffer sets */
  uint64_t data_buffer;          /* write data or read data buffer */
  uint64_t entry_ns;             /* vrxsim_now_ns() on entry */
  uint64_t exit_ns;              /* vrxsim_now_ns() on return */
} vrxsim_call;

/* Clears the log, every register file, pending failures and deviations. */
VRXSIM_API void vrxsim_reset(void);
/* Monotonic clock of the timestamps, in nanoseconds. */
VRXSIM_API uint64_t vrxsim_now_ns(void);
VRXSIM_API uint32_t vrxsim_call_count(void);
/* Copies call number index (0 = oldest); returns 0, or -1 if out of range. */
VRXSIM_API int32_t vrxsim_get_call(uint32_t index, vrxsim_call *out);
VRXSIM_API void vrxsim_get_registers(uint32_t handle,
                                     uint8_t out[VRXSIM_REGISTERS]);
VRXSIM_API void vrxsim_set_registers(uint32_t handle,
                                     const uint8_t in[VRXSIM_REGISTERS]);
/* The nth call from now (1 = the next one) returns status and does nothing
 * else. Several may be pending. */
VRXSIM_API void vrxsim_fail_call(uint32_t nth, uint32_t status);
/* Fixed arguments that differed from what the library must pass. */
VRXSIM_API uint32_t vrxsim_deviation_count(void);
/* Description of the latest deviation, "" if none. Valid until reset. */
VRXSIM_API const char *vrxsim_last_deviation(void);

#ifdef __cplusplus
}
#endif

#endif
