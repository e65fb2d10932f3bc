/*
 * FTCSPI, the SPI adapter library that VRX5120 calls: the functions a host
 * uses to list, open, set up and close an adapter, the two transfers the
 * VRX5120 library makes, and the status codes they return.
 *
 * On Windows these are FTCSPI.dll's own functions under its own names
 * (SPI_OpenEx, ...), all __stdcall: in LabVIEW choose "stdcall (WINAPI)" in
 * the Call Library Function nodes that call them (VRX5120.dll's own
 * functions are C). On Linux this project's libFTCSPI.so builds (the
 * simulated chip, the one on libftdi1) export the same functions, with the
 * same arguments and statuses, under lowercase names (ftcspi_open_ex, ...),
 * with the C calling convention; the names below are mapped to them.
 *
 * Plain C: LabVIEW's "Import Shared Library" reads it as it is, with no
 * preprocessor definitions (it then sees the Windows names, __stdcall).
 * Handles, counts and location IDs are 32-bit unsigned; names are
 * NUL-terminated. Every function returns a status: 0 is success.
 */
#ifndef VRX5120_FTCSPI_H
#define VRX5120_FTCSPI_H

#include <stdint.h>

#if defined(__linux__)
#define FTCSPI_CALL
/* This project's Linux names of FTCSPI's functions. */
#define SPI_GetNumDevices ftcspi_get_num_devices
#define SPI_GetDeviceNameLocID ftcspi_get_device_name_loc_id
#define SPI_OpenEx ftcspi_open_ex
#define SPI_InitDevice ftcspi_init_device
#define SPI_GetClock ftcspi_get_clock
#define SPI_Close ftcspi_close
#define SPI_GetErrorCodeString ftcspi_get_error_code_string
#define SPI_Write ftcspi_write
#define SPI_Read ftcspi_read
#else
#define FTCSPI_CALL __stdcall
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes (FTCSPI 2.0 numbering). 6 to 19 are the USB driver's own
 * codes, passed through unchanged (6 invalid parameter, 16 invalid
 * arguments, 17 not supported, 18 other error). */
#define FTCSPI_SUCCESS 0u
#define FTCSPI_INVALID_HANDLE 1u
#define FTCSPI_DEVICE_NOT_FOUND 2u
#define FTCSPI_DEVICE_NOT_OPENED 3u
#define FTCSPI_IO_ERROR 4u
#define FTCSPI_INSUFFICIENT_RESOURCES 5u
#define FTCSPI_INVALID_PARAMETER 6u
#define FTCSPI_FAILED_TO_COMPLETE_COMMAND 20u /* no reply within 5 s */
#define FTCSPI_FAILED_TO_SYNCHRONIZE_DEVICE_MPSSE 21u
#define FTCSPI_INVALID_DEVICE_NAME_INDEX 22u
#define FTCSPI_NULL_DEVICE_NAME_BUFFER_POINTER 23u
#define FTCSPI_DEVICE_NAME_BUFFER_TOO_SMALL 24u
#define FTCSPI_INVALID_DEVICE_NAME 25u
#define FTCSPI_INVALID_LOCATION_ID 26u
#define FTCSPI_DEVICE_IN_USE 27u
#define FTCSPI_TOO_MANY_DEVICES 28u
#define FTCSPI_NULL_CHANNEL_BUFFER_POINTER 29u
#define FTCSPI_CHANNEL_BUFFER_TOO_SMALL 30u
#define FTCSPI_INVALID_CHANNEL 31u
#define FTCSPI_INVALID_TIMER_VALUE 32u
#define FTCSPI_INVALID_CLOCK_DIVISOR 33u
#define FTCSPI_NULL_INPUT_BUFFER_POINTER 34u
#define FTCSPI_NULL_CHIP_SELECT_BUFFER_POINTER 35u
#define FTCSPI_NULL_INPUT_OUTPUT_BUFFER_POINTER 36u
#define FTCSPI_NULL_OUTPUT_PINS_BUFFER_POINTER 37u
#define FTCSPI_NULL_INITIAL_CONDITION_BUFFER_POINTER 38u
#define FTCSPI_NULL_WRITE_CONTROL_BUFFER_POINTER 39u
#define FTCSPI_NULL_WRITE_DATA_BUFFER_POINTER 40u
#define FTCSPI_NULL_WAIT_DATA_WRITE_BUFFER_POINTER 41u
#define FTCSPI_NULL_READ_DATA_BUFFER_POINTER 42u
#define FTCSPI_NULL_READ_COMMANDS_DATA_BUFFER_POINTER 43u
#define FTCSPI_INVALID_NUMBER_CONTROL_BITS 44u
#define FTCSPI_INVALID_NUMBER_CONTROL_BYTES 45u
#define FTCSPI_NUMBER_CONTROL_BYTES_TOO_SMALL 46u
#define FTCSPI_INVALID_NUMBER_WRITE_DATA_BITS 47u
#define FTCSPI_INVALID_NUMBER_WRITE_DATA_BYTES 48u
#define FTCSPI_NUMBER_WRITE_DATA_BYTES_TOO_SMALL 49u
#define FTCSPI_INVALID_NUMBER_READ_DATA_BITS 50u
#define FTCSPI_INVALID_INIT_CLOCK_PIN_STATE 51u
#define FTCSPI_INVALID_CHIP_SELECT_PIN 52u
#define FTCSPI_INVALID_DATA_WRITE_COMPLETE_PIN 53u
#define FTCSPI_DATA_WRITE_COMPLETE_TIMEOUT 54u
#define FTCSPI_INVALID_CONFIGURATION_HIGHER_GPIO_PIN 55u
#define FTCSPI_COMMAND_SEQUENCE_BUFFER_FULL 56u
#define FTCSPI_NO_COMMAND_SEQUENCE 57u
#define FTCSPI_NULL_CLOSE_FINAL_STATE_BUFFER_POINTER 58u
#define FTCSPI_NULL_DLL_VERSION_BUFFER_POINTER 59u
#define FTCSPI_DLL_VERSION_BUFFER_TOO_SMALL 60u
#define FTCSPI_NULL_LANGUAGE_CODE_BUFFER_POINTER 61u
#define FTCSPI_NULL_ERROR_MESSAGE_BUFFER_POINTER 62u
#define FTCSPI_ERROR_MESSAGE_BUFFER_TOO_SMALL 63u
#define FTCSPI_INVALID_LANGUAGE_CODE 64u
#define FTCSPI_INVALID_STATUS_CODE 65u

/* Largest clock divisor; a larger one is FTCSPI_INVALID_CLOCK_DIVISOR. */
#define FTCSPI_MAX_CLOCK_DIVISOR 65535u

/* --- Adapters: list, open, set up, close ------------------------------- */

/* Number of adapters listed: channel A of each FT2232C/D-type adapter. */
uint32_t FTCSPI_CALL SPI_GetNumDevices(uint32_t *num_devices);

/* Name (the adapter's description, e.g. "Dual RS232 A") and location ID of
 * adapter index (0 .. count - 1). The name must fit buffer_size with its
 * terminating NUL. */
uint32_t FTCSPI_CALL SPI_GetDeviceNameLocID(uint32_t index, char *name_buffer,
                                            uint32_t buffer_size,
                                            uint32_t *location_id);

/* Opens the adapter of this name and location ID; *handle is then non-zero.
 * Opening one this process has open gives the same handle. */
uint32_t FTCSPI_CALL SPI_OpenEx(char *device_name, uint32_t location_id,
                                uint32_t *handle);

/* Sets the adapter up for SPI with SK = 12 MHz / ((1 + divisor) * 2). */
uint32_t FTCSPI_CALL SPI_InitDevice(uint32_t handle, uint32_t clock_divisor);

/* The SK frequency in Hz that a divisor gives (12 MHz base). No handle. */
uint32_t FTCSPI_CALL SPI_GetClock(uint32_t clock_divisor, uint32_t *clock_hz);

uint32_t FTCSPI_CALL SPI_Close(uint32_t handle);

/* English text of a status into buffer; language must be "EN". */
uint32_t FTCSPI_CALL SPI_GetErrorCodeString(char *language, uint32_t status,
                                            char *buffer, uint32_t buffer_size);

#if !defined(__linux__)
/* FTCSPI.dll only. Opens the one adapter listed: FTCSPI_DEVICE_NOT_FOUND
 * with none, FTCSPI_TOO_MANY_DEVICES with several. */
uint32_t FTCSPI_CALL SPI_Open(uint32_t *handle);

/* FTCSPI.dll only (the simulated FTCSPI.dll lacks them): FT2232H and
 * FT4232H adapters, listed and opened by these alone, channel "A" or "B".
 * *device_type: 1 FT2232H, 2 FT4232H. The channel buffer needs 5 bytes. On
 * such a handle SPI_InitDevice turns divide-by-5 off: SK is then
 * 60 MHz / ((1 + divisor) * 2). */
uint32_t FTCSPI_CALL SPI_GetNumHiSpeedDevices(uint32_t *num_devices);
uint32_t FTCSPI_CALL SPI_GetHiSpeedDeviceNameLocIDChannel(
    uint32_t index, char *name_buffer, uint32_t buffer_size,
    uint32_t *location_id, char *channel_buffer, uint32_t channel_buffer_size,
    uint32_t *device_type);
uint32_t FTCSPI_CALL SPI_OpenHiSpeedDevice(char *device_name,
                                           uint32_t location_id, char *channel,
                                           uint32_t *handle);
#endif

/* --- The two transfers the VRX5120 library makes ----------------------- */
/* VRX5120.dll imports them from FTCSPI.dll by ordinal: 12 the write, 13
 * the read. Records are arrays of 32-bit words; buffers must
 * have their full size whatever the counts. */

#define FTCSPI_CONDITION_WORDS 4 /* start condition, wait-complete record */
#define FTCSPI_HIGH_PIN_WORDS 8  /* high-pin active states */
#define FTCSPI_CONTROL_BUFFER_SIZE 256
#define FTCSPI_DATA_BUFFER_SIZE 65536

/* Sends control bytes then data bytes in one transfer. */
uint32_t FTCSPI_CALL SPI_Write(uint32_t handle, uint32_t *write_start_condition,
                               uint32_t arg3, uint32_t arg4,
                               uint32_t control_bits,
                               uint8_t *write_control_buffer,
                               uint32_t control_bytes, uint32_t arg8,
                               uint32_t data_bits, uint8_t *write_data_buffer,
                               uint32_t data_bytes,
                               uint32_t *wait_data_write_complete,
                               uint32_t *high_pins_write_active_states);

/* Sends control bytes then reads data_bits_to_read bits. */
uint32_t FTCSPI_CALL SPI_Read(
    uint32_t handle, uint32_t *read_start_condition, uint32_t arg3,
    uint32_t arg4, uint32_t control_bits, uint8_t *write_control_buffer,
    uint32_t control_bytes, uint32_t arg8, uint32_t arg9,
    uint32_t data_bits_to_read, uint8_t *read_data_buffer,
    uint32_t *num_data_bytes_returned, uint32_t *high_pins_write_active_states);

#ifdef __cplusplus
}
#endif

#endif
