/*
 * Checks a loaded library against a fixed table of required functions and lists those it lacks. An
 * entry is looked up by plain name and, on Windows, then by ordinal and by __stdcall decoration;
 * one found by none of these is reported under its plain name. Nothing is called through the
 * addresses found.
 */
#include "ftcspi/ftcspi_exports.h"

#include <array>

#include "platform/stdcall_names.h"
#include "spi/ftcspi_devices.h"

namespace vrxtool {

namespace {

#ifdef _WIN32
// Only the declared type is used, so the linker gets no reference to the function from here.
#define VRX5120_ARGUMENT_BYTES(function) \
  kStdcallArgumentBytes<decltype(&function)>
#else
#define VRX5120_ARGUMENT_BYTES(function) 0u
#endif

struct Required {
  const char* name;
  unsigned argument_bytes;  // Windows: for the decorated name
  unsigned ordinal;         // Windows: 0 for none
};

// kRequired takes these names by index, so their order must match the functions paired with them
// there; index 6 is not required.
constexpr std::array<const char*, 7> kDeviceNames = FTCSPI_DEVICE_NAMES;
// The transfers sit at FTCSPI.dll's ordinals 12 and 13 (spi/FTCSPI.def).
constexpr std::array<Required, 8> kRequired = {{
    {VRX5120_NAME_TEXT(SPI_Write), VRX5120_ARGUMENT_BYTES(SPI_Write), 12},
    {VRX5120_NAME_TEXT(SPI_Read), VRX5120_ARGUMENT_BYTES(SPI_Read), 13},
    {kDeviceNames[0], VRX5120_ARGUMENT_BYTES(SPI_GetNumDevices), 0},
    {kDeviceNames[1], VRX5120_ARGUMENT_BYTES(SPI_GetDeviceNameLocID), 0},
    {kDeviceNames[2], VRX5120_ARGUMENT_BYTES(SPI_OpenEx), 0},
    {kDeviceNames[3], VRX5120_ARGUMENT_BYTES(SPI_InitDevice), 0},
    {kDeviceNames[4], VRX5120_ARGUMENT_BYTES(SPI_GetClock), 0},
    {kDeviceNames[5], VRX5120_ARGUMENT_BYTES(SPI_Close), 0},
}};

bool exports(const DynamicLibrary& library, const Required& function) {
  if (library.own_symbol(function.name) != nullptr) return true;
#ifdef _WIN32
  // Ordinal 0 marks a device function, which goes straight on to the decorated names.
  if (function.ordinal != 0 && library.own_ordinal(function.ordinal) != nullptr)
    return true;
  for (const std::string& name :
       stdcall_decorations(function.name, function.argument_bytes))
    if (library.own_symbol(name.c_str()) != nullptr) return true;
#endif
  return false;
}

}  // namespace

std::vector<std::string> missing_ftcspi_functions(
    const DynamicLibrary& library) {
  std::vector<std::string> missing;
  for (const Required& function : kRequired)
    if (!exports(library, function)) missing.emplace_back(function.name);
  return missing;
}

}  // namespace vrxtool
