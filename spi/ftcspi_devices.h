/*
 * FTCSPI's device functions (vrx5120/ftcspi.h) bound at run time, as the
 * vrx5120 tool and the tests bind them from the FTCSPI module that the
 * library has loaded: a pointer type for each and the names this system's
 * FTCSPI exports them under. C or C++ (GCC and clang).
 */
#ifndef VRX5120_SPI_FTCSPI_DEVICES_H
#define VRX5120_SPI_FTCSPI_DEVICES_H

#include "vrx5120/ftcspi.h"

typedef __typeof__(&SPI_GetNumDevices) ftcspi_get_num_devices_fn;
typedef __typeof__(&SPI_GetDeviceNameLocID) ftcspi_get_device_name_loc_id_fn;
typedef __typeof__(&SPI_OpenEx) ftcspi_open_ex_fn;
typedef __typeof__(&SPI_InitDevice) ftcspi_init_device_fn;
typedef __typeof__(&SPI_GetClock) ftcspi_get_clock_fn;
typedef __typeof__(&SPI_Close) ftcspi_close_fn;
typedef __typeof__(&SPI_GetErrorCodeString) ftcspi_get_error_code_string_fn;

/* FT2232H and FT4232H channels, where an FTCSPI has them. */
typedef __typeof__(&SPI_GetNumHiSpeedDevices)
    ftcspi_get_num_hi_speed_devices_fn;
typedef __typeof__(&SPI_GetHiSpeedDeviceNameLocIDChannel)
    ftcspi_get_hi_speed_device_name_loc_id_channel_fn;
typedef __typeof__(&SPI_OpenHiSpeedDevice) ftcspi_open_hi_speed_device_fn;
typedef __typeof__(&SPI_GetHiSpeedDeviceType)
    ftcspi_get_hi_speed_device_type_fn;
typedef __typeof__(&SPI_GetHiSpeedDeviceClock)
    ftcspi_get_hi_speed_device_clock_fn;
/* This project's FTCSPIs only: which entries are one adapter. */
typedef __typeof__(&VRX5120_GetDeviceBusPath) vrx5120_get_device_bus_path_fn;

#define VRX5120_NAME_TEXT_(name) #name
#define VRX5120_NAME_TEXT(name) VRX5120_NAME_TEXT_(name)
/* The exported names, in the order above (SPI_* on Windows, ftcspi_* on
 * Linux). The last is optional. */
#define FTCSPI_DEVICE_NAMES                                               \
  {                                                                       \
    VRX5120_NAME_TEXT(SPI_GetNumDevices),                                 \
        VRX5120_NAME_TEXT(SPI_GetDeviceNameLocID),                        \
        VRX5120_NAME_TEXT(SPI_OpenEx), VRX5120_NAME_TEXT(SPI_InitDevice), \
        VRX5120_NAME_TEXT(SPI_GetClock), VRX5120_NAME_TEXT(SPI_Close),    \
        VRX5120_NAME_TEXT(SPI_GetErrorCodeString)                         \
  }

/* The high-speed functions' exported names, in the order above. */
#define FTCSPI_HIGH_SPEED_NAMES                                  \
  {                                                              \
    VRX5120_NAME_TEXT(SPI_GetNumHiSpeedDevices),                 \
        VRX5120_NAME_TEXT(SPI_GetHiSpeedDeviceNameLocIDChannel), \
        VRX5120_NAME_TEXT(SPI_OpenHiSpeedDevice),                \
        VRX5120_NAME_TEXT(SPI_GetHiSpeedDeviceType),             \
        VRX5120_NAME_TEXT(SPI_GetHiSpeedDeviceClock)             \
  }
#ifndef VRX5120_BUS_PATH_NAME /* also in ftdi/usb/bus_path.h, the same name */
#define VRX5120_BUS_PATH_NAME VRX5120_NAME_TEXT(VRX5120_GetDeviceBusPath)
#endif

#endif
