/*
 * FTCSPI's device functions: list, open, initialise and close an adapter.
 * The VRX5120 library never calls them (its host opens the adapter); the
 * vrx5120 tool binds them at run time from the FTCSPI module that the
 * library has loaded, and this project's libFTCSPI.so builds (the simulated
 * chip, the libftdi1 one) export them.
 *
 * On 32-bit Windows they are __stdcall and exported by FTCSPI.dll under the
 * names of FTCSPI_WINDOWS_NAMES; on Linux under the lowercase names below.
 * Handles, counts and location IDs are 32-bit unsigned; every function
 * returns an FTCSPI status (0 success, see ftcspi_status.h).
 */
#ifndef VRX5120_SPI_FTCSPI_DEVICES_H
#define VRX5120_SPI_FTCSPI_DEVICES_H

#include <stdint.h>

#include "spi/ftcspi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Largest clock divisor FTCSPI accepts; a larger one is status 33. */
#define FTCSPI_MAX_CLOCK_DIVISOR 65535u

/* Number of adapters FTCSPI lists (channel A of each FT2232-type device). */
uint32_t FTCSPI_CALL ftcspi_get_num_devices(uint32_t *num_devices);

/* Name (description, e.g. "Dual RS232 A") and location ID of adapter index.
 * The name must fit buffer_size including its terminating NUL. */
uint32_t FTCSPI_CALL ftcspi_get_device_name_loc_id(uint32_t index,
                                                   char *name_buffer,
                                                   uint32_t buffer_size,
                                                   uint32_t *location_id);

/* Opens the adapter with this name and location ID; *handle is non-zero on
 * success. */
uint32_t FTCSPI_CALL ftcspi_open_ex(char *device_name, uint32_t location_id,
                                    uint32_t *handle);

/* Sets the adapter up for SPI with SK = base / ((1 + divisor) * 2). */
uint32_t FTCSPI_CALL ftcspi_init_device(uint32_t handle,
                                        uint32_t clock_divisor);

/* The SK frequency in Hz that a divisor gives (12 MHz base). No handle. */
uint32_t FTCSPI_CALL ftcspi_get_clock(uint32_t clock_divisor,
                                      uint32_t *clock_hz);

uint32_t FTCSPI_CALL ftcspi_close(uint32_t handle);

/* English text of a status; language must be "EN". */
uint32_t FTCSPI_CALL ftcspi_get_error_code_string(char *language,
                                                  uint32_t status, char *buffer,
                                                  uint32_t buffer_size);

/* Pointer types for binding them at run time. */
typedef uint32_t(FTCSPI_CALL *ftcspi_get_num_devices_fn)(uint32_t *);
typedef uint32_t(FTCSPI_CALL *ftcspi_get_device_name_loc_id_fn)(uint32_t,
                                                                char *,
                                                                uint32_t,
                                                                uint32_t *);
typedef uint32_t(FTCSPI_CALL *ftcspi_open_ex_fn)(char *, uint32_t, uint32_t *);
typedef uint32_t(FTCSPI_CALL *ftcspi_init_device_fn)(uint32_t, uint32_t);
typedef uint32_t(FTCSPI_CALL *ftcspi_get_clock_fn)(uint32_t, uint32_t *);
typedef uint32_t(FTCSPI_CALL *ftcspi_close_fn)(uint32_t);
typedef uint32_t(FTCSPI_CALL *ftcspi_get_error_code_string_fn)(char *, uint32_t,
                                                               char *,
                                                               uint32_t);

/* The exported names of each function, in the order declared above:
 * FTCSPI.dll's and this project's Linux ones. The last is optional. */
#define FTCSPI_WINDOWS_NAMES                                     \
  {                                                              \
    "SPI_GetNumDevices", "SPI_GetDeviceNameLocID", "SPI_OpenEx", \
        "SPI_InitDevice", "SPI_GetClock", "SPI_Close",           \
        "SPI_GetErrorCodeString"                                 \
  }
#define FTCSPI_LINUX_NAMES                                          \
  {                                                                 \
    "ftcspi_get_num_devices", "ftcspi_get_device_name_loc_id",      \
        "ftcspi_open_ex", "ftcspi_init_device", "ftcspi_get_clock", \
        "ftcspi_close", "ftcspi_get_error_code_string"              \
  }

#ifdef __cplusplus
}
#endif

#endif
