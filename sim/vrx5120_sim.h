/*
 * The simulated chip behind the project's own FTCSPI library: virtual
 * adapters, each with a VRX5120 register file of 32 bytes, plus a control
 * API for tests and tools. Thread-safe.
 *
 * Adapters: FTCSPI's device functions (spi/ftcspi_devices.h) list, open,
 * initialise and close them. By default there is one, "VRX5120 Sim A" at
 * location 0x101. The environment variable VRXSIM_ADAPTERS, read when the
 * library is first used, or vrxsim_set_adapters() give others:
 *   "3"                 three adapters "VRX5120 Sim A" at 0x101, 0x201, 0x301
 *   "none" (or "", "0") no adapter at all
 *   "Bench A@0x1011,Bench A@0x2021!busy"
 *                       NAME@LOCATION entries separated by ','; each may end
 *                       in flags: !busy (opened by another program: opening
 *                       it gives status 27), !unplugs (listed, but gone when
 *                       it is opened: unplugged in between), !nosync (its
 *                       initialisation fails with status 21)
 * Locations are decimal or 0x hex and unique. An open gives a handle that is
 * never 0 and never reused in the process; opening an adapter this process
 * has open gives its handle again.
 *
 * Handles: a transfer on an open handle reaches its adapter's registers,
 * which stay with the adapter after it is closed. A transfer on any other
 * handle reaches a register file of that handle's own, so that the library's
 * tests may use any handle, unless handles are strict (VRXSIM_STRICT_HANDLES=1
 * or vrxsim_strict_handles(1)): then it returns status 1, invalid handle, and
 * changes nothing. Initialising or closing a handle that is not open is
 * always status 1.
 *
 * Device log: every open, initialisation and close is kept (see
 * vrxsim_get_device_call) and, when VRXSIM_DEVICE_LOG names a file, appended
 * to it as a line at once, so that the log survives a killed process:
 *   open "VRX5120 Sim A"@0x00000101 -> 0x10000001
 *   init 0x10000001 divisor 5
 *   close 0x10000001
 * A failed call ends in " status N".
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

/* The adapter given when nothing else is configured. */
#define VRXSIM_DEFAULT_ADAPTER_NAME "VRX5120 Sim A"
#define VRXSIM_DEFAULT_ADAPTER_LOCATION 0x101u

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

enum vrxsim_device_kind {
  VRXSIM_DEVICE_OPEN = 0,
  VRXSIM_DEVICE_INIT = 1,
  VRXSIM_DEVICE_CLOSE = 2
};

#define VRXSIM_NAME_SIZE 64

/* One open, initialisation or close as it arrived. */
typedef struct vrxsim_device_call {
  uint32_t kind;     /* vrxsim_device_kind */
  uint32_t handle;   /* open: the handle given (0 if it failed) */
  uint32_t location; /* open: as asked; else the handle's adapter, or 0 */
  uint32_t divisor;  /* init: the clock divisor */
  uint32_t status;   /* what the call returned */
  char name[VRXSIM_NAME_SIZE]; /* open: the name asked for, cut to fit */
} vrxsim_device_call;

/* Clears the logs, every register file, pending failures and deviations.
 * Adapters and open handles stay. */
VRXSIM_API void vrxsim_reset(void);
/* Monotonic clock of the timestamps, in nanoseconds. */
VRXSIM_API uint64_t vrxsim_now_ns(void);
VRXSIM_API uint32_t vrxsim_call_count(void);
/* Copies call number index (0 = oldest); returns 0, or -1 if out of range. */
VRXSIM_API int32_t vrxsim_get_call(uint32_t index, vrxsim_call *out);
/* The register file a transfer on handle reaches (its adapter's when the
 * handle is open). */
VRXSIM_API void vrxsim_get_registers(uint32_t handle,
                                     uint8_t out[VRXSIM_REGISTERS]);
VRXSIM_API void vrxsim_set_registers(uint32_t handle,
                                     const uint8_t in[VRXSIM_REGISTERS]);
/* The nth transfer from now (1 = the next one) returns status and does
 * nothing else. Several may be pending. Device calls are not counted. */
VRXSIM_API void vrxsim_fail_call(uint32_t nth, uint32_t status);
/* Every later FTCSPI transfer blocks its thread for good and changes
 * nothing: the registers hold exactly what was sent up to now. For a host
 * that saves them while it is being interrupted. The device functions still
 * answer, so that it can close its adapter. */
VRXSIM_API void vrxsim_halt(void);
/* Fixed arguments that differed from what the library must pass. */
VRXSIM_API uint32_t vrxsim_deviation_count(void);
/* Description of the latest deviation, "" if none. Valid until reset. */
VRXSIM_API const char *vrxsim_last_deviation(void);

/* Replaces the adapters by those of listing (syntax above; NULL: those of the
 * environment). Every open handle is closed, with no log entry. Returns 0, or
 * -1 for a malformed list, which changes nothing. */
VRXSIM_API int32_t vrxsim_set_adapters(const char *listing);
/* Number of adapters listed now. */
VRXSIM_API uint32_t vrxsim_adapter_count(void);
/* Registers of adapter index (0 = first listed); -1 if there is none. */
VRXSIM_API int32_t vrxsim_get_adapter_registers(uint32_t index,
                                                uint8_t out[VRXSIM_REGISTERS]);
VRXSIM_API int32_t vrxsim_set_adapter_registers(
    uint32_t index, const uint8_t in[VRXSIM_REGISTERS]);
/* 1: a transfer on a handle that is not open returns status 1. 0: it
 * reaches a register file of its own (the default). */
VRXSIM_API void vrxsim_strict_handles(int32_t strict);
/* Handles open now. */
VRXSIM_API uint32_t vrxsim_open_count(void);
VRXSIM_API uint32_t vrxsim_device_call_count(void);
/* Copies device call number index (0 = oldest); 0, or -1 if out of range. */
VRXSIM_API int32_t vrxsim_get_device_call(uint32_t index,
                                          vrxsim_device_call *out);

#ifdef __cplusplus
}
#endif

#endif
