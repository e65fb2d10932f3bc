// FTCSPI's device functions over the virtual adapters: list, open,
// initialise, clock, close and the text of a status.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "blocks/spi_clock.h"
#include "sim/sim_state.h"
#include "sim/state/persistence.h"
#include "spi/ftcspi_devices.h"
#include "spi/ftcspi_status.h"

namespace vrxsim {

namespace {

using namespace vrx::spi;

constexpr std::uint32_t kInvalidParameter =
    FTCSPI_INVALID_PARAMETER;  // a null result pointer

// Removes the adapters marked as unplugging. Only open calls it, so such an adapter can be listed
// first and then be gone when it is opened. It invalidates pointers into the adapters.
void forget_unplugged(State& s) {
  std::erase_if(s.adapters, [](const Adapter& a) { return a.unplugs; });
}

// Status of an open of name at location among entries; on success *found
// is the adapter.
std::uint32_t find_for_open(const std::vector<Adapter*>& entries,
                            const char* name, std::uint32_t location,
                            Adapter** found) {
  if (entries.empty()) return kFtcDeviceNotFound;
  bool name_seen = false;
  for (Adapter* adapter : entries) {
    if (adapter->name != name) continue;
    name_seen = true;
    if (adapter->location != location) continue;
    if (adapter->busy) return kFtcDeviceInUse;
    *found = adapter;
    return kFtcSuccess;
  }
  return name_seen ? kFtcInvalidLocationId : kFtcInvalidDeviceName;
}

// 0 means that nothing is open at the location, so 0 must not be given out as a handle.
std::uint32_t open_handle_of(const State& s, std::uint32_t location) {
  for (const auto& [handle, at] : s.open)
    if (at == location) return handle;
  return 0;
}

// The text this library gives for a status, into text; false if it has none.
bool status_text(std::uint32_t status, std::string* text) {
  const char* name = ftcspi_status_name(status);
  if (name == nullptr) return false;
#ifdef VRXSIM_VENDOR_LIKE
  // Worded unlike the tool's own names, so that tests can tell them apart.
  *text = "status " + std::to_string(status) + " of the vendor-like FTCSPI";
#else
  *text = name;
  (*text)[0] = static_cast<char>(std::toupper((*text)[0]));
#endif
  return true;
}

}  // namespace

std::uint32_t open_listed(State& s, bool high_speed, const char* name,
                          std::uint32_t location, std::uint32_t* handle) {
  std::lock_guard device(s.device_mutex);
  std::unique_lock lock(s.mutex);
  vrxsim_device_call call{};
  call.kind = VRXSIM_DEVICE_OPEN;
  call.location = location;
  std::strncpy(call.name, name, sizeof call.name - 1);

  forget_unplugged(s);
  Adapter* adapter = nullptr;
  const std::string& malformed =
      !s.settings.error.empty() ? s.settings.error : s.adapters_error;
  if (!malformed.empty()) {
    // Refused rather than run with a setting other than the one asked for.
    call.status = kFtcDeviceNotOpened;
    s.status_texts[call.status] = "Device not opened: " + malformed;
    report(malformed);
    log_device_call(s, call);
    return call.status;
  }
  call.status = find_for_open(listed(s, high_speed), name, location, &adapter);
#ifndef VRXSIM_VENDOR_LIKE
  if (call.status == kFtcDeviceInUse) {
    char at[16];
    std::snprintf(at, sizeof at, "@0x%x", static_cast<unsigned>(location));
    s.status_texts[call.status] =
        "Device in use: another program has adapter " + printable(name) + at +
        " open (!busy in VRXSIM_ADAPTERS)";
  }
#endif
  if (call.status == kFtcSuccess) call.handle = open_handle_of(s, location);
  if (call.status == kFtcSuccess && call.handle == 0) {
    // The adapters change only under device_mutex: adapter stays valid.
    RegisterFile registers{};
    if (s.settings.state) {
      lock.unlock();
      std::string text;
      call.status = load_adapter(s, *adapter, &registers, &text);
      lock.lock();
      if (call.status != kFtcSuccess) s.status_texts[call.status] = text;
    } else if (!s.settings.reset || adapter->opened) {
      registers = adapter->registers;
    }
    if (call.status == kFtcSuccess) {
      s.status_texts.erase(kFtcDeviceNotOpened);
      adapter->registers = registers;
      adapter->opened = true;
      call.handle = s.next_handle++;
      s.open[call.handle] = location;
      if (high_speed) s.divide_by_five.insert(call.handle);
    }
  }
  if (call.status == kFtcSuccess) *handle = call.handle;
  log_device_call(s, call);
  return call.status;
}

}  // namespace vrxsim

using namespace vrxsim;

extern "C" {

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_get_num_devices(uint32_t* num_devices) {
  if (num_devices == nullptr) return kInvalidParameter;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The default adapters are listed; opening one is refused with why.
  if (!s.adapters_error.empty()) report(s.adapters_error);
  *num_devices = static_cast<uint32_t>(listed(s, false).size());
  s.high_speed_listed_last = false;
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_get_device_name_loc_id(uint32_t index, char* name_buffer,
                              uint32_t buffer_size, uint32_t* location_id) {
  if (name_buffer == nullptr) return kFtcNullDeviceNameBufferPointer;
  if (location_id == nullptr) return kInvalidParameter;
  State& s = state();
  std::lock_guard lock(s.mutex);
  const std::vector<Adapter*> entries = listed(s, false);
  if (entries.empty()) return kFtcDeviceNotFound;
  if (index >= entries.size()) return kFtcInvalidDeviceNameIndex;
  const Adapter& adapter = *entries[index];
  // Room for the name and its NUL.
  if (adapter.name.size() >= buffer_size) return kFtcDeviceNameBufferTooSmall;
  std::memcpy(name_buffer, adapter.name.c_str(), adapter.name.size() + 1);
  *location_id = adapter.location;
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_open_ex(char* device_name,
                                                  uint32_t location_id,
                                                  uint32_t* handle) {
  if (device_name == nullptr) return kFtcNullDeviceNameBufferPointer;
  if (handle == nullptr) return kInvalidParameter;
  return open_listed(state(), false, device_name, location_id, handle);
}

#ifdef _WIN32
// FTCSPI.dll's SPI_Open: the one adapter listed, opened as SPI_OpenEx would.
FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_open(uint32_t* handle) {
  std::string name;
  std::uint32_t location = 0;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const std::vector<Adapter*> entries = listed(s, false);
    if (entries.empty()) return kFtcDeviceNotFound;
    if (entries.size() > 1) return kFtcTooManyDevices;
    name = entries.front()->name;
    location = entries.front()->location;
  }
  return ftcspi_open_ex(name.data(), location, handle);
}
#endif

FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_init_device(uint32_t handle,
                                                      uint32_t clock_divisor) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  vrxsim_device_call call{};
  call.kind = VRXSIM_DEVICE_INIT;
  call.handle = handle;
  const Adapter* adapter = adapter_of(s, handle);
  if (adapter != nullptr) call.location = adapter->location;
  call.divisor = clock_divisor;
  if (adapter == nullptr)
    call.status = kFtcInvalidHandle;
  else if (clock_divisor > FTCSPI_MAX_CLOCK_DIVISOR)
    call.status = kFtcInvalidClockDivisor;
  else if (adapter->no_sync)
    call.status = kFtcFailedToSynchronizeDeviceMpsse;
  if (call.status == kFtcSuccess) {
    s.initialised.insert(handle);
    // FTCSPI turns divide-by-5 off as it sets a high-speed adapter up.
    s.divide_by_five.erase(handle);
  }
  log_device_call(s, call);
  return call.status;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_get_clock(uint32_t clock_divisor,
                                                    uint32_t* clock_hz) {
  if (clock_divisor > FTCSPI_MAX_CLOCK_DIVISOR) return kFtcInvalidClockDivisor;
  if (clock_hz == nullptr) return kInvalidParameter;
  *clock_hz = vrx::blocks::spi_clock_hz(clock_divisor);
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_close(uint32_t handle) {
  State& s = state();
  std::lock_guard device(s.device_mutex);
  std::unique_lock lock(s.mutex);
  vrxsim_device_call call{};
  call.kind = VRXSIM_DEVICE_CLOSE;
  call.handle = handle;
  Adapter* adapter = adapter_of(s, handle);
  if (adapter != nullptr) call.location = adapter->location;
  // From here on no transfer reaches the adapter's registers: what is saved
  // is exactly what was sent before the close.
  call.status = s.open.erase(handle) == 1 ? kFtcSuccess : kFtcInvalidHandle;
  s.initialised.erase(handle);
  s.divide_by_five.erase(handle);
  if (adapter != nullptr &&
      (adapter->lock->locked() || adapter->unsaved || adapter->lost)) {
    const RegisterFile registers = adapter->registers;
    lock.unlock();
    std::string text;
    call.status = save_adapter(s, *adapter, registers, &text);
    lock.lock();
    if (call.status != kFtcSuccess)
      s.status_texts[call.status] = text;
    else
      s.status_texts.erase(kFtcIoError);
  }
  // A call log that lost lines fails the close, not silently the log.
  if (call.status == kFtcSuccess && adapter != nullptr && s.call_log_failed) {
    call.status = kFtcIoError;
    s.status_texts[call.status] = call_log_failure(s);
  }
  log_device_call(s, call);
  return call.status;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_get_error_code_string(
    char* language, uint32_t status, char* buffer, uint32_t buffer_size) {
  if (language == nullptr) return kFtcNullLanguageCodeBufferPointer;
  if (buffer == nullptr) return kFtcNullErrorMessageBufferPointer;
  if (std::strcmp(language, "EN") != 0) return kFtcInvalidLanguageCode;
  if (!ftcspi_status_has_text(status)) {
    const std::string unknown =
        kFtcspiUnknownStatusText + std::to_string(status);
    if (unknown.size() >= buffer_size) return kFtcErrorMessageBufferTooSmall;
    std::memcpy(buffer, unknown.c_str(), unknown.size() + 1);
    return kFtcInvalidStatusCode;
  }
  std::string text;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto own = s.status_texts.find(status);
    if (own != s.status_texts.end()) {
      // Why the latest open or close failed for its state file; cut to
      // fit, since the reason is worth more than the status alone.
      text = own->second;
      if (buffer_size == 0) return kFtcErrorMessageBufferTooSmall;
      if (text.size() >= buffer_size) {
        text.resize(buffer_size - 1);
        if (buffer_size > 4) text.replace(buffer_size - 4, 3, "...");
      }
    }
  }
  if (text.empty() && !status_text(status, &text)) return kFtcInvalidStatusCode;
  if (text.size() >= buffer_size) return kFtcErrorMessageBufferTooSmall;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return kFtcSuccess;
}

}  // extern "C"
