#include "ftcspi/device_functions.h"

#include <array>

#include "base/tool_error.h"
#include "core/core_text.h"
#include "ftcspi/status_text.h"
#include "platform/stdcall_names.h"

namespace vrxtool {

namespace {

constexpr std::array<const char*, 7> kNames = FTCSPI_DEVICE_NAMES;
constexpr const char* kModule = "FTCSPI";
#ifndef _WIN32
// Every libFTCSPI.so exports it, and the VRX5120 library calls it: the
// module that defines it is the one to bind from. (FTCSPI.dll offers it by
// ordinal only; there the module's name alone tells the module.)
constexpr const char* kWriteCall = "ftcspi_write";
#endif

constexpr std::array<const char*, 5> kHighSpeedNames = FTCSPI_HIGH_SPEED_NAMES;

// FTCSPI's own functions: by name, or as a DLL built without a .def exports
// them (_Name@bytes, Name@bytes), the bytes from the declared pointer type.
template <typename Function>
void* find(const DynamicLibrary& library, const char* name) {
  if (void* plain = library.dependency_symbol(kModule, name)) return plain;
#ifdef _WIN32
  for (const std::string& decorated :
       stdcall_decorations(name, kStdcallArgumentBytes<Function>))
    if (void* found = library.dependency_symbol(kModule, decorated.c_str()))
      return found;
#endif
  return nullptr;
}

template <typename Function>
bool bind_at(void* address, const std::string& module, Function& to) {
  // A function of another module would act on handles FTCSPI never gave.
  if (address == nullptr || DynamicLibrary::module_of(address) != module)
    return false;
  to = reinterpret_cast<Function>(address);
  return true;
}

template <typename Function>
bool bind_one(const DynamicLibrary& library, const char* name,
              const std::string& module, Function& to) {
  return bind_at(find<Function>(library, name), module, to);
}

}  // namespace

std::string ftcspi_module(const DynamicLibrary& library) {
#ifdef _WIN32
  return library.dependency_path(kModule);
#else
  void* write = library.dependency_symbol(kModule, kWriteCall);
  return write == nullptr ? "" : DynamicLibrary::module_of(write);
#endif
}

std::optional<FtcspiDevices> bind_ftcspi_devices(const DynamicLibrary& library,
                                                 std::string* module) {
  *module = ftcspi_module(library);
  if (module->empty()) return std::nullopt;
  FtcspiDevices d;
  d.module = *module;
  const bool complete =
      bind_one(library, kNames[0], d.module, d.get_num_devices) &&
      bind_one(library, kNames[1], d.module, d.get_device_name_loc_id) &&
      bind_one(library, kNames[2], d.module, d.open_ex) &&
      bind_one(library, kNames[3], d.module, d.init_device) &&
      bind_one(library, kNames[4], d.module, d.get_clock) &&
      bind_one(library, kNames[5], d.module, d.close);
  if (!complete) return std::nullopt;
  bind_one(library, kNames[6], d.module, d.get_error_code_string);
  FtcspiDevices high{};
  if (bind_one(library, kHighSpeedNames[0], d.module,
               high.get_num_hi_speed_devices) &&
      bind_one(library, kHighSpeedNames[1], d.module,
               high.get_hi_speed_device_name_loc_id_channel) &&
      bind_one(library, kHighSpeedNames[2], d.module,
               high.open_hi_speed_device)) {
    d.get_num_hi_speed_devices = high.get_num_hi_speed_devices;
    d.get_hi_speed_device_name_loc_id_channel =
        high.get_hi_speed_device_name_loc_id_channel;
    d.open_hi_speed_device = high.open_hi_speed_device;
  }
  // This project's own, exported by its plain name only.
  bind_at(library.dependency_symbol(kModule, VRX5120_BUS_PATH_NAME), d.module,
          d.get_device_bus_path);
  return d;
}

FtcspiDevices require_ftcspi_devices(const DynamicLibrary& library) {
  std::string module;
  const auto devices = bind_ftcspi_devices(library, &module);
  if (!devices) {
    const std::string which =
        module.empty() ? "the FTCSPI library that " +
                             printable_name(library.path().string()) + " loaded"
                       : printable_name(module);
    throw ToolError(kExitNoLibrary,
                    which + " does not offer FTCSPI's device functions (" +
                        kNames[0] + ", " + kNames[2] + ", " + kNames[3] +
                        ", ...); with a handle that another program opened, "
                        "use --handle N");
  }
  use_ftcspi_status_texts(devices->get_error_code_string);
  return *devices;
}

}  // namespace vrxtool
