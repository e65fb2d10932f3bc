// The FTCSPI exports: one lock around every call, a table of open adapters,
// the latest count call's listing for the name calls after it, and the
// reason of the latest failure for ftcspi_get_error_code_string.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "blocks/spi_clock.h"
#include "ftdi/adapter.h"
#include "spi/ftcspi.h"
#include "spi/ftcspi_devices.h"
#include "spi/ftcspi_status.h"

// C linkage keeps the names unmangled for a host that looks them up; default visibility exports
// them even from a build that hides its other symbols.
#define VRX_FTDI_API extern "C" __attribute__((visibility("default")))

namespace vrx::ftdi {
namespace {

using namespace vrx::spi;

// No FTCSPI status names a null pointer here; D2XX's "invalid parameter".
constexpr std::uint32_t kInvalidParameter = 6;

struct Exports {
  std::mutex mutex;
  std::map<std::uint32_t, std::unique_ptr<Adapter>> open;
  std::uint32_t next_handle = 1;
  std::uint32_t failed_status = 0;
  std::string failure_reason;
  // What the latest ftcspi_get_num_devices found.
  bool listed = false;
  std::vector<AdapterInfo> listing;
};

Exports& exports() {
  static Exports instance;
  return instance;
}

// Held for the whole call. A failing call is remembered with the reason
// USB gave, if any, until the next failing call: a host may well close the
// adapter before it asks for the text.
class Call {
 public:
  Call() : lock_(exports().mutex) { usb_bus().clear_error(); }
  std::uint32_t done(std::uint32_t status) {
    if (status != 0) {
      exports().failed_status = status;
      exports().failure_reason = usb_bus().last_error();
    }
    return status;
  }
  // A close that fails as the call before it did (an adapter unplugged
  // under a transfer): that call's reason stays first.
  std::uint32_t done_closing(std::uint32_t status) {
    Exports& e = exports();
    if (status == 0 || status != e.failed_status || e.failure_reason.empty())
      return done(status);
    if (!usb_bus().last_error().empty())
      e.failure_reason.append("; at the close: ")
          .append(usb_bus().last_error());
    return status;
  }
  Adapter* adapter(std::uint32_t handle) {
    const auto found = exports().open.find(handle);
    return found == exports().open.end() ? nullptr : found->second.get();
  }

 private:
  std::lock_guard<std::mutex> lock_;
};

// Makes an empty listing an error for the calls that need an adapter. ftcspi_get_num_devices asks
// the bus directly instead, because there a count of 0 is a valid answer.
std::uint32_t list_adapters(std::vector<AdapterInfo>& adapters) {
  if (const std::uint32_t s = usb_bus().list(adapters); s != 0) return s;
  return adapters.empty() ? std::uint32_t{kFtcDeviceNotFound} : 0U;
}

// The latest count call's listing; without one, a listing of its own
// (kept for the calls after it).
std::uint32_t listed_adapter(std::uint32_t index, const AdapterInfo*& found) {
  Exports& e = exports();
  if (!e.listed) {
    e.listing.clear();
    if (const std::uint32_t s = usb_bus().list(e.listing); s != 0) {
      e.listing.clear();
      return s;
    }
    e.listed = true;
  }
  if (e.listing.empty()) return kFtcDeviceNotFound;
  if (index >= e.listing.size()) return kFtcInvalidDeviceNameIndex;
  found = &e.listing[index];
  return 0;
}

// Copies text and its NUL, or FTCSPI's status for a small buffer.
std::uint32_t copy_text(const std::string& text, char* buffer,
                        std::uint32_t buffer_size) {
  if (text.size() >= buffer_size) return kFtcDeviceNameBufferTooSmall;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace
}  // namespace vrx::ftdi

using namespace vrx::ftdi;
using namespace vrx::spi;

// One enumeration; the name calls until the next count are answered from
// it.
VRX_FTDI_API uint32_t ftcspi_get_num_devices(uint32_t* num_devices) {
  Call call;
  if (num_devices == nullptr) return call.done(kInvalidParameter);
  *num_devices = 0;
  Exports& e = exports();
  e.listed = false;
  e.listing.clear();
  if (const uint32_t s = usb_bus().list(e.listing); s != 0) {
    e.listing.clear();
    return call.done(s);
  }
  e.listed = true;
  *num_devices = static_cast<uint32_t>(e.listing.size());
  return call.done(0);
}

VRX_FTDI_API uint32_t ftcspi_get_device_name_loc_id(uint32_t index,
                                                    char* name_buffer,
                                                    uint32_t buffer_size,
                                                    uint32_t* location_id) {
  Call call;
  if (name_buffer == nullptr) return call.done(kFtcNullDeviceNameBufferPointer);
  const AdapterInfo* adapter = nullptr;
  if (const uint32_t s = listed_adapter(index, adapter); s != 0)
    return call.done(s);
  // Room for the terminating NUL too.
  if (const uint32_t s =
          copy_text(adapter->description, name_buffer, buffer_size);
      s != 0)
    return call.done(s);
  if (location_id != nullptr) *location_id = adapter->location_id;
  return call.done(0);
}

// This FTCSPI's own: the USB bus path of the physical adapter behind a
// listed entry, the same for the channels of one adapter. Index, buffer
// and statuses as in ftcspi_get_device_name_loc_id.
VRX_FTDI_API uint32_t vrx5120_get_device_bus_path(uint32_t device_index,
                                                  char* bus_path,
                                                  uint32_t buffer_size) {
  Call call;
  if (bus_path == nullptr) return call.done(kFtcNullDeviceNameBufferPointer);
  const AdapterInfo* adapter = nullptr;
  if (const uint32_t s = listed_adapter(device_index, adapter); s != 0)
    return call.done(s);
  return call.done(copy_text(adapter->bus_path, bus_path, buffer_size));
}

// Opens only the adapter at that location; its name is checked against
// its own strings, and only when they differ does a whole listing tell
// an unknown name (25) from a name elsewhere (26).
VRX_FTDI_API uint32_t ftcspi_open_ex(char* device_name, uint32_t location_id,
                                     uint32_t* handle) {
  Call call;
  if (device_name == nullptr) return call.done(kFtcNullDeviceNameBufferPointer);
  if (handle == nullptr) return call.done(kInvalidParameter);
  AdapterInfo found;
  const uint32_t described = usb_bus().describe(location_id, found);
  if (described != 0 && described != kFtcDeviceNotFound)
    return call.done(described);
  if (described != 0 || found.description != device_name) {
    usb_bus().clear_error();
    std::vector<AdapterInfo> adapters;
    if (const uint32_t s = list_adapters(adapters); s != 0) return call.done(s);
    for (const AdapterInfo& adapter : adapters)
      if (adapter.description == device_name)
        return call.done(kFtcInvalidLocationId);
    return call.done(kFtcInvalidDeviceName);
  }
  auto& open = exports().open;
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (it->second->location_id() != location_id) continue;
    if (it->second->connection() == found.connection) {
      *handle = it->first;
      return call.done(0);
    }
    // Opened on an earlier plug-in of this adapter, now gone: that handle
    // ends here, so that it never reaches the device plugged in since.
    it->second->close();
    open.erase(it);
    usb_bus().clear_error();
    break;
  }
  std::unique_ptr<UsbChannel> channel;
  if (const uint32_t s = usb_bus().open(location_id, channel); s != 0)
    return call.done(s);
  const uint32_t opened = exports().next_handle++;
  if (exports().next_handle == 0) exports().next_handle = 1;
  open[opened] = std::make_unique<Adapter>(usb_bus(), std::move(channel),
                                           location_id, found.connection);
  *handle = opened;
  return call.done(0);
}

VRX_FTDI_API uint32_t ftcspi_init_device(uint32_t handle,
                                         uint32_t clock_divisor) {
  Call call;
  Adapter* adapter = call.adapter(handle);
  if (adapter == nullptr) return call.done(kFtcInvalidHandle);
  // A divisor above 0xffff is refused before the chip is touched.
  return call.done(adapter->init(clock_divisor));
}

VRX_FTDI_API uint32_t ftcspi_get_clock(uint32_t clock_divisor,
                                       uint32_t* clock_hz_out) {
  Call call;
  if (clock_divisor > FTCSPI_MAX_CLOCK_DIVISOR)
    return call.done(kFtcInvalidClockDivisor);
  if (clock_hz_out == nullptr) return call.done(kInvalidParameter);
  *clock_hz_out = vrx::blocks::spi_clock_hz(clock_divisor);
  return call.done(0);
}

VRX_FTDI_API uint32_t ftcspi_close(uint32_t handle) {
  Call call;
  const auto found = exports().open.find(handle);
  if (found == exports().open.end()) return call.done(kFtcInvalidHandle);
  const uint32_t status = found->second->close();
  exports().open.erase(found);
  return call.done_closing(status);
}

VRX_FTDI_API uint32_t
ftcspi_write(uint32_t handle, uint32_t* write_start_condition, uint32_t arg3,
             uint32_t arg4, uint32_t control_bits,
             uint8_t* write_control_buffer, uint32_t control_bytes,
             uint32_t arg8, uint32_t data_bits, uint8_t* write_data_buffer,
             uint32_t data_bytes, uint32_t* wait_data_write_complete,
             uint32_t* high_pins_write_active_states) {
  Call call;
  Adapter* adapter = call.adapter(handle);
  if (adapter == nullptr) return call.done(kFtcInvalidHandle);
  // The arguments are matched to WriteCall by position, and many neighbours are of type uint32_t:
  // two of them swapped would still compile. A wait for write-complete runs with the lock held, so
  // calls on other adapters wait as well.
  return call.done(adapter->write(WriteCall{
      write_start_condition, arg3, arg4, control_bits, write_control_buffer,
      control_bytes, arg8, data_bits, write_data_buffer, data_bytes,
      wait_data_write_complete, high_pins_write_active_states}));
}

VRX_FTDI_API uint32_t ftcspi_read(uint32_t handle,
                                  uint32_t* read_start_condition, uint32_t arg3,
                                  uint32_t arg4, uint32_t control_bits,
                                  uint8_t* write_control_buffer,
                                  uint32_t control_bytes, uint32_t arg8,
                                  uint32_t arg9, uint32_t data_bits_to_read,
                                  uint8_t* read_data_buffer,
                                  uint32_t* num_data_bytes_returned,
                                  uint32_t* high_pins_write_active_states) {
  Call call;
  Adapter* adapter = call.adapter(handle);
  // With an unknown handle the call ends here and writes none of the host's output variables.
  if (adapter == nullptr) return call.done(kFtcInvalidHandle);
  return call.done(adapter->read(ReadCall{
      read_start_condition, arg3, arg4, control_bits, write_control_buffer,
      control_bytes, arg8, arg9, data_bits_to_read, read_data_buffer,
      num_data_bytes_returned, high_pins_write_active_states}));
}

// FTCSPI's texts are its own; these are the status names, and when the
// latest failing call failed in USB with this status, libftdi1's reason
// after them.
VRX_FTDI_API uint32_t ftcspi_get_error_code_string(char* language,
                                                   uint32_t status,
                                                   char* buffer,
                                                   uint32_t buffer_size) {
  std::lock_guard lock(exports().mutex);
  if (language == nullptr) return kFtcNullLanguageCodeBufferPointer;
  if (buffer == nullptr) return kFtcNullErrorMessageBufferPointer;
  if (std::strcmp(language, "EN") != 0) return kFtcInvalidLanguageCode;
  const bool known = ftcspi_status_has_text(status);
  std::string text =
      known ? ftcspi_status_name(status) : kFtcspiUnknownStatusText;
  if (!known) text += std::to_string(status);
  if (known && status != 0 && status == exports().failed_status &&
      !exports().failure_reason.empty())
    text.append(": ").append(exports().failure_reason);
  if (text.size() >= buffer_size) return kFtcErrorMessageBufferTooSmall;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return known ? 0U : std::uint32_t{kFtcInvalidStatusCode};
}
