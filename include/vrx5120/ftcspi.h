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
 * Plain C. Where neither _WIN32 nor __linux__ is defined (LabVIEW's
 * "Import Shared Library" reads it so, with no preprocessor definitions
 * and no system headers), it includes nothing, defines its fixed-width
 * types itself and declares the Windows names with __stdcall written out.
 * Handles, counts and location IDs are 32-bit unsigned; names are
 * NUL-terminated. Every function returns a status: 0 is success.
 */
#ifndef VRX5120_FTCSPI_H
#define VRX5120_FTCSPI_H

#if defined(_WIN32) || defined(__linux__)
#include <stdint.h>
#elif !defined(VRX5120_FIXED_WIDTH_TYPES)
#define VRX5120_FIXED_WIDTH_TYPES
typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef short int16_t;
typedef unsigned short uint16_t;
typedef int int32_t;
typedef unsigned int uint32_t;
typedef long long int64_t;
typedef unsigned long long uint64_t;
#endif

#if defined(__linux__)
/* The C calling convention: the keywords of 32-bit Windows stand for
 * nothing. */
#ifndef __stdcall
#define __stdcall
#endif
#ifndef __cdecl
#define __cdecl
#endif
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
#define SPI_GetNumHiSpeedDevices ftcspi_get_num_hi_speed_devices
#define SPI_GetHiSpeedDeviceNameLocIDChannel \
  ftcspi_get_hi_speed_device_name_loc_id_channel
#define SPI_OpenHiSpeedDevice ftcspi_open_hi_speed_device
#define SPI_GetHiSpeedDeviceType ftcspi_get_hi_speed_device_type
#define SPI_GetHiSpeedDeviceClock ftcspi_get_hi_speed_device_clock
#define SPI_TurnOnDivideByFiveClockingHiSpeedDevice \
  ftcspi_turn_on_divide_by_five_clocking_hi_speed_device
#define SPI_TurnOffDivideByFiveClockingHiSpeedDevice \
  ftcspi_turn_off_divide_by_five_clocking_hi_speed_device
#define VRX5120_GetDeviceBusPath vrx5120_get_device_bus_path
#endif

/* The convention of every function below, for code that names it. */
#define FTCSPI_CALL __stdcall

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
uint32_t __stdcall SPI_GetNumDevices(uint32_t *num_devices);

/* Name (the adapter's description, e.g. "Dual RS232 A") and location ID of
 * adapter index (0 .. count - 1). The name must fit buffer_size with its
 * terminating NUL. */
uint32_t __stdcall SPI_GetDeviceNameLocID(uint32_t index, char *name_buffer,
                                          uint32_t buffer_size,
                                          uint32_t *location_id);

/* Opens the adapter of this name and location ID; *handle is then non-zero.
 * Opening one this process has open gives the same handle. */
uint32_t __stdcall SPI_OpenEx(char *device_name, uint32_t location_id,
                              uint32_t *handle);

/* Sets the adapter up for SPI with SK = 12 MHz / ((1 + divisor) * 2). */
uint32_t __stdcall SPI_InitDevice(uint32_t handle, uint32_t clock_divisor);

/* The SK frequency in Hz that a divisor gives (12 MHz base). No handle. */
uint32_t __stdcall SPI_GetClock(uint32_t clock_divisor, uint32_t *clock_hz);

uint32_t __stdcall SPI_Close(uint32_t handle);

/* English text of a status into buffer; language must be "EN". */
uint32_t __stdcall SPI_GetErrorCodeString(char *language, uint32_t status,
                                          char *buffer, uint32_t buffer_size);

#if !defined(__linux__)
/* FTCSPI.dll only. Opens the one adapter listed: FTCSPI_DEVICE_NOT_FOUND
 * with none, FTCSPI_TOO_MANY_DEVICES with several. */
uint32_t __stdcall SPI_Open(uint32_t *handle);
#endif

/* --- High-speed adapters: FT2232H and FT4232H ------------------------- */
/* Listed and opened by these alone (SPI_GetNumDevices leaves them out),
 * channel "A" or "B" of each; the FT232H is not listed. The vendor's
 * FTCSPI.dll and the simulated FTCSPI (both systems) have them; the Linux
 * FTCSPI on libftdi1 lists every channel through SPI_GetNumDevices
 * instead. The transfers, SPI_InitDevice and SPI_Close take their handles
 * as any other. */

/* Number of high-speed channels listed. */
uint32_t __stdcall SPI_GetNumHiSpeedDevices(uint32_t *num_devices);

/* Name ("Dual RS232-HS A"), location ID, channel ("A" or "B": the channel
 * buffer needs 5 bytes) and *device_type (1 FT2232H, 2 FT4232H) of
 * high-speed channel index (0 .. count - 1). */
uint32_t __stdcall SPI_GetHiSpeedDeviceNameLocIDChannel(
    uint32_t index, char *name_buffer, uint32_t buffer_size,
    uint32_t *location_id, char *channel_buffer, uint32_t channel_buffer_size,
    uint32_t *device_type);

/* Opens the channel of this name and location ID. channel must be "A" or
 * "B" (any case; it is upper-cased in place, so it must be writable):
 * else FTCSPI_INVALID_CHANNEL. Divide-by-5 is on after the open;
 * SPI_InitDevice turns it off, so that SK is then
 * 60 MHz / ((1 + divisor) * 2). */
uint32_t __stdcall SPI_OpenHiSpeedDevice(char *device_name,
                                         uint32_t location_id, char *channel,
                                         uint32_t *handle);

/* *device_type of an open high-speed handle: 1 FT2232H, 2 FT4232H;
 * FTCSPI_INVALID_HANDLE for any other handle. */
uint32_t __stdcall SPI_GetHiSpeedDeviceType(uint32_t handle,
                                            uint32_t *device_type);

/* The SK frequency in Hz that a divisor gives with divide-by-5 off:
 * 60 MHz / ((1 + divisor) * 2). No handle. */
uint32_t __stdcall SPI_GetHiSpeedDeviceClock(uint32_t clock_divisor,
                                             uint32_t *clock_hz);

/* Divide-by-5 on (SK from 12 MHz) or off (from 60 MHz) for a high-speed
 * handle; FTCSPI_INVALID_HANDLE for any other handle. */
uint32_t __stdcall SPI_TurnOnDivideByFiveClockingHiSpeedDevice(uint32_t handle);
uint32_t __stdcall SPI_TurnOffDivideByFiveClockingHiSpeedDevice(
    uint32_t handle);

/* --- Which entries are one physical adapter ---------------------------- */
/* This project's own function, in its FTCSPIs only (the simulated one and
 * the Linux one on libftdi1; the vendor's has none): the bus path of the
 * adapter that entry device_index of the latest count call's listing
 * (SPI_GetNumDevices' or SPI_GetNumHiSpeedDevices') belongs to, into
 * bus_path with its NUL. Entries with the same bus path are channels of one
 * adapter. Statuses as for SPI_GetDeviceNameLocID: FTCSPI_DEVICE_NOT_FOUND
 * with nothing listed, FTCSPI_INVALID_DEVICE_NAME_INDEX for an index
 * beyond the list, FTCSPI_NULL_DEVICE_NAME_BUFFER_POINTER,
 * FTCSPI_DEVICE_NAME_BUFFER_TOO_SMALL. */
uint32_t __stdcall VRX5120_GetDeviceBusPath(uint32_t device_index,
                                            char *bus_path,
                                            uint32_t buffer_size);

/* --- The two transfers the VRX5120 library makes ----------------------- */
/* VRX5120.dll imports them from FTCSPI.dll by ordinal: 12 the write, 13
 * the read. Records are arrays of 32-bit words; buffers must
 * have their full size whatever the counts. */

#define FTCSPI_CONDITION_WORDS 4 /* start condition, wait-complete record */
#define FTCSPI_HIGH_PIN_WORDS 8  /* high-pin active states */
#define FTCSPI_CONTROL_BUFFER_SIZE 256
#define FTCSPI_DATA_BUFFER_SIZE 65536

/* Sends control bytes then data bytes in one transfer. */
uint32_t __stdcall SPI_Write(uint32_t handle, uint32_t *write_start_condition,
                             uint32_t arg3, uint32_t arg4,
                             uint32_t control_bits,
                             uint8_t *write_control_buffer,
                             uint32_t control_bytes, uint32_t arg8,
                             uint32_t data_bits, uint8_t *write_data_buffer,
                             uint32_t data_bytes,
                             uint32_t *wait_data_write_complete,
                             uint32_t *high_pins_write_active_states);

/* Sends control bytes then reads data_bits_to_read bits. */
uint32_t __stdcall SPI_Read(uint32_t handle, uint32_t *read_start_condition,
                            uint32_t arg3, uint32_t arg4, uint32_t control_bits,
                            uint8_t *write_control_buffer,
                            uint32_t control_bytes, uint32_t arg8,
                            uint32_t arg9, uint32_t data_bits_to_read,
                            uint8_t *read_data_buffer,
                            uint32_t *num_data_bytes_returned,
                            uint32_t *high_pins_write_active_states);

#ifdef __cplusplus
}
#endif

#endif
