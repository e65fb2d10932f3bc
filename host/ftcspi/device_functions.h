#pragma once
// FTCSPI's device functions (list, open, initialise, clock, close, status
// text), bound by name at run time from the very FTCSPI module that the
// VRX5120 library loaded: FTCSPI.dll's SPI_* names, __stdcall, on 32-bit
// Windows; this project's lowercase names on Linux.
#include <optional>
#include <string>

#include "platform/dynamic_library.h"
#include "spi/ftcspi_devices.h"

namespace vrxtool {

struct FtcspiDevices {
  ftcspi_get_num_devices_fn get_num_devices = nullptr;
  ftcspi_get_device_name_loc_id_fn get_device_name_loc_id = nullptr;
  ftcspi_open_ex_fn open_ex = nullptr;
  ftcspi_init_device_fn init_device = nullptr;
  ftcspi_get_clock_fn get_clock = nullptr;
  ftcspi_close_fn close = nullptr;
  ftcspi_get_error_code_string_fn get_error_code_string = nullptr;  // or none
  // FT2232H and FT4232H channels: all three, or none where this FTCSPI
  // lacks the high-speed functions.
  ftcspi_get_num_hi_speed_devices_fn get_num_hi_speed_devices = nullptr;
  ftcspi_get_hi_speed_device_name_loc_id_channel_fn
      get_hi_speed_device_name_loc_id_channel = nullptr;
  ftcspi_open_hi_speed_device_fn open_hi_speed_device = nullptr;
  // This project's FTCSPIs only: which entries are one adapter; or none.
  vrx5120_get_device_bus_path_fn get_device_bus_path = nullptr;
  std::string module;  // the FTCSPI file they come from

  bool has_high_speed() const { return open_hi_speed_device != nullptr; }
};

// The file of the FTCSPI module that library loaded (the one its transfers
// go to), "" when it has none.
std::string ftcspi_module(const DynamicLibrary& library);

// The device functions of the FTCSPI that library loaded; nullopt when that
// FTCSPI lacks one of them (only the status text is optional). *module is
// the FTCSPI file found, "" if none.
std::optional<FtcspiDevices> bind_ftcspi_devices(const DynamicLibrary& library,
                                                 std::string* module);

// The same, or ToolError (kExitNoLibrary) naming what is missing. Statuses
// are described with this FTCSPI's own texts from then on.
FtcspiDevices require_ftcspi_devices(const DynamicLibrary& library);

}  // namespace vrxtool
