// This project's own device function: which physical adapter a listed
// entry belongs to.
#include <cstring>

#include "sim/sim_state.h"
#include "spi/ftcspi_status.h"

using namespace vrxsim;
using namespace vrx::spi;

// Not in the vendor-like FTCSPI: a host must cope without it.
#ifndef VRXSIM_VENDOR_LIKE
extern "C" FTCSPI_EXPORT uint32_t FTCSPI_CALL vrx5120_get_device_bus_path(
    uint32_t device_index, char* bus_path, uint32_t buffer_size) {
  if (bus_path == nullptr) return kFtcNullDeviceNameBufferPointer;
  State& s = state();
  std::lock_guard lock(s.mutex);
  const std::vector<Adapter*> entries = listed(s, s.high_speed_listed_last);
  if (entries.empty()) return kFtcDeviceNotFound;
  if (device_index >= entries.size()) return kFtcInvalidDeviceNameIndex;
  const std::string& path = entries[device_index]->bus_path;
  if (path.size() >= buffer_size) return kFtcDeviceNameBufferTooSmall;
  std::memcpy(bus_path, path.c_str(), path.size() + 1);
  return kFtcSuccess;
}
#endif
