// FTCSPI's functions for FT2232H and FT4232H channels: their own listing,
// open, chip type, clock and divide-by-5 switch.
#include <cctype>
#include <cstring>

#include "blocks/spi_clock.h"
#include "sim/sim_state.h"
#include "spi/ftcspi_status.h"

using namespace vrxsim;
using namespace vrx::spi;

namespace {

constexpr std::uint32_t kInvalidParameter =
    FTCSPI_INVALID_PARAMETER;  // a null result pointer
// "A" or "B" with its NUL, and room to spare, as FTCSPI asks.
constexpr std::uint32_t kChannelBufferSize = 5;

// The chip type of an open high-speed handle, or 0.
std::uint32_t high_speed_type_of(State& s, std::uint32_t handle) {
  // Reads shared state, so the caller must already hold s.mutex. An open adapter whose own type is
  // 0 gives the same answer as an unknown handle.
  const Adapter* adapter = adapter_of(s, handle);
  return adapter == nullptr ? 0 : adapter->high_speed_type;
}

// Membership of the handle in s.divide_by_five is the whole switch, so repeating a call changes
// nothing and still succeeds, as does switching off a handle that was never on.
std::uint32_t set_divide_by_five(std::uint32_t handle, bool on) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (high_speed_type_of(s, handle) == 0) return kFtcInvalidHandle;
  if (on)
    s.divide_by_five.insert(handle);
  else
    s.divide_by_five.erase(handle);
  return kFtcSuccess;
}

}  // namespace

extern "C" {

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_get_num_hi_speed_devices(uint32_t* num_devices) {
  if (num_devices == nullptr) return kInvalidParameter;
  State& s = state();
  std::lock_guard lock(s.mutex);
  *num_devices = static_cast<uint32_t>(listed(s, true).size());
  // Only the count sets this flag here; the name lookup below builds the same listing but leaves
  // it alone.
  s.high_speed_listed_last = true;
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_get_hi_speed_device_name_loc_id_channel(
    uint32_t index, char* name_buffer, uint32_t buffer_size,
    uint32_t* location_id, char* channel_buffer, uint32_t channel_buffer_size,
    uint32_t* device_type) {
  if (name_buffer == nullptr) return kFtcNullDeviceNameBufferPointer;
  if (channel_buffer == nullptr) return kFtcNullChannelBufferPointer;
  if (location_id == nullptr || device_type == nullptr)
    return kInvalidParameter;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Built anew for each call, so an index holds only until the adapters change. The entries point
  // at shared Adapter objects and are used only under the lock.
  const std::vector<Adapter*> entries = listed(s, true);
  // Tested first, so that index 0 of an empty listing reports no device rather than a bad index.
  if (entries.empty()) return kFtcDeviceNotFound;
  if (index >= entries.size()) return kFtcInvalidDeviceNameIndex;
  const Adapter& adapter = *entries[index];
  // The NUL needs room too: a name of 10 characters is refused with a buffer of 10 and fits one of
  // 11. Both size checks precede the first store, so a refused call leaves every output as it was.
  if (adapter.name.size() >= buffer_size) return kFtcDeviceNameBufferTooSmall;
  if (channel_buffer_size < kChannelBufferSize)
    return kFtcChannelBufferTooSmall;
  std::memcpy(name_buffer, adapter.name.c_str(), adapter.name.size() + 1);
  *location_id = adapter.location;
  // The name of a channel ends in its letter.
  channel_buffer[0] = adapter.name.back();
  channel_buffer[1] = '\0';
  *device_type = adapter.high_speed_type;
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL ftcspi_open_hi_speed_device(
    char* device_name, uint32_t location_id, char* channel, uint32_t* handle) {
  if (device_name == nullptr) return kFtcNullDeviceNameBufferPointer;
  if (channel == nullptr) return kFtcNullChannelBufferPointer;
  // Changes the caller's buffer in place, even when the call then fails: "b" comes back as "B".
  // The cast keeps negative char values, undefined for toupper(), away from it.
  for (char* c = channel; *c != '\0'; ++c)
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  if (std::strcmp(channel, "A") != 0 && std::strcmp(channel, "B") != 0)
    return kFtcInvalidChannel;
  if (handle == nullptr) return kInvalidParameter;
  // The location alone picks the channel, as in FTCSPI.
  return open_listed(state(), true, device_name, location_id, handle);
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_get_hi_speed_device_type(uint32_t handle, uint32_t* device_type) {
  if (device_type == nullptr) return kInvalidParameter;
  *device_type = 0;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The output is already 0 here, so a refused handle leaves no stale type behind.
  const std::uint32_t type = high_speed_type_of(s, handle);
  if (type == 0) return kFtcInvalidHandle;
  *device_type = type;
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_get_hi_speed_device_clock(uint32_t clock_divisor, uint32_t* clock_hz) {
  // No handle comes in, so the answer is for the 60 MHz base whatever s.divide_by_five holds.
  if (clock_divisor > FTCSPI_MAX_CLOCK_DIVISOR) return kFtcInvalidClockDivisor;
  if (clock_hz == nullptr) return kInvalidParameter;
  *clock_hz =
      vrx::blocks::spi_clock_hz(clock_divisor, vrx::blocks::ClockBase::k60MHz);
  return kFtcSuccess;
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_turn_on_divide_by_five_clocking_hi_speed_device(uint32_t handle) {
  return set_divide_by_five(handle, true);
}

FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_turn_off_divide_by_five_clocking_hi_speed_device(uint32_t handle) {
  return set_divide_by_five(handle, false);
}

}  // extern "C"
