#pragma once
// FTCSPI's device functions (vrx5120/ftcspi.h) bound at run time, as the
// vrx5120 tool and the tests bind them from the FTCSPI module that the
// library has loaded: a pointer type for each and the names this system's
// FTCSPI exports them under.
#include "vrx5120/ftcspi.h"

using ftcspi_get_num_devices_fn = decltype(&SPI_GetNumDevices);
using ftcspi_get_device_name_loc_id_fn = decltype(&SPI_GetDeviceNameLocID);
using ftcspi_open_ex_fn = decltype(&SPI_OpenEx);
using ftcspi_init_device_fn = decltype(&SPI_InitDevice);
using ftcspi_get_clock_fn = decltype(&SPI_GetClock);
using ftcspi_close_fn = decltype(&SPI_Close);
using ftcspi_get_error_code_string_fn = decltype(&SPI_GetErrorCodeString);

#define VRX5120_NAME_TEXT_(name) #name
#define VRX5120_NAME_TEXT(name) VRX5120_NAME_TEXT_(name)
// The exported names, in the order above (SPI_* on Windows, ftcspi_* on
// Linux). The last is optional.
#define FTCSPI_DEVICE_NAMES                                               \
  {                                                                       \
    VRX5120_NAME_TEXT(SPI_GetNumDevices),                                 \
        VRX5120_NAME_TEXT(SPI_GetDeviceNameLocID),                        \
        VRX5120_NAME_TEXT(SPI_OpenEx), VRX5120_NAME_TEXT(SPI_InitDevice), \
        VRX5120_NAME_TEXT(SPI_GetClock), VRX5120_NAME_TEXT(SPI_Close),    \
        VRX5120_NAME_TEXT(SPI_GetErrorCodeString)                         \
  }
