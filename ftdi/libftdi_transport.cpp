// The USB transport on libftdi1: adapters found by USB vendor and product
// ID, channel A opened by its location, and each operation one libftdi1
// call whose failure becomes an FTCSPI status with libftdi1's own text.
#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ftdi/usb_transport.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi {

namespace {

using namespace vrx::spi;

constexpr int kFtdiVendor = 0x0403;
// Two-channel FT2232C/D and FT2232H, single-channel FT232H.
constexpr int kMpsseProducts[] = {0x6010, 0x6014};
constexpr int kMaxPortDepth = 5;
constexpr std::uint32_t kChannelA = 1;

// Must run while the context still exists, because libftdi1 keeps the text of its latest error
// there.
std::string reason(const char* call, ftdi_context* context, int result) {
  return std::string(call)
      .append(": ")
      .append(ftdi_get_error_string(context))
      .append(" (")
      .append(std::to_string(result))
      .append(")");
}

// Read as hex: bus (2 digits), up to five hub ports (a digit each), then
// the channel (1 = A), e.g. 0x01230001 for bus 1, ports 2.3.
std::uint32_t location_of(libusb_device* device) {
  // Seven entries hold the deepest port chain USB allows. A negative depth is libusb's error: the
  // loop below then does nothing, and only bus and channel remain.
  std::uint8_t ports[7] = {};
  const int depth = libusb_get_port_numbers(device, ports, 7);
  std::uint32_t location =
      static_cast<std::uint32_t>(libusb_get_bus_number(device)) << 24;
  // Port i lands at bit 20 - 4 * i: the first at bit 20, the fifth at bit 4, just above the
  // channel digit. Deeper ports have no room and are left out.
  for (int i = 0; i < std::min(depth, kMaxPortDepth); ++i)
    location |= (ports[i] & 0xfU) << (20 - 4 * i);
  return location | kChannelA;
}

class Bus;

// Owns the libftdi1 context until destruction, whether or not a device was opened on it. Failures
// are stored through the bus, which must outlive the channel.
class Channel final : public UsbChannel {
 public:
  Channel(Bus& bus, ftdi_context* context) : bus_(bus), context_(context) {}
  // ftdi_free also closes the USB handle if close() was not called.
  ~Channel() override {
    if (context_ != nullptr) ftdi_free(context_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // libftdi1 fills in the type when it opens the device, so the answer holds only after a
  // successful open.
  ChipKind chip() const override {
    return context_->type == TYPE_2232H || context_->type == TYPE_232H
               ? ChipKind::kHighSpeed
               : ChipKind::kFullSpeed;
  }
  std::uint32_t reset() override {
    return check("ftdi_usb_reset", ftdi_usb_reset(context_));
  }
  std::uint32_t flush() override {
    return check("ftdi_tcioflush", ftdi_tcioflush(context_));
  }
  std::uint32_t set_latency_timer(std::uint8_t ms) override {
    return check("ftdi_set_latency_timer",
                 ftdi_set_latency_timer(context_, ms));
  }
  std::uint32_t set_bit_mode(std::uint8_t mask, std::uint8_t mode) override {
    return check("ftdi_set_bitmode", ftdi_set_bitmode(context_, mask, mode));
  }
  std::uint32_t write(const std::uint8_t* bytes, std::size_t count) override;
  std::uint32_t read_some(std::vector<std::uint8_t>& into,
                          std::size_t at_most) override;
  std::uint32_t close() override {
    const int result = ftdi_usb_close(context_);
    return check("ftdi_usb_close", result);
  }

 private:
  std::uint32_t check(const char* call, int result);

  Bus& bus_;
  ftdi_context* context_;
  std::vector<std::uint8_t> chunk_;
};

class Bus final : public UsbBus {
 public:
  std::uint32_t list(std::vector<AdapterInfo>& adapters) override;
  std::uint32_t open(std::uint32_t location_id,
                     std::unique_ptr<UsbChannel>& channel) override;
  std::uint64_t now_ms() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  void sleep_ms(std::uint32_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  // Calls visit(device) for every adapter found; a status on failure.
  template <typename Visit>
  std::uint32_t each_adapter(ftdi_context* context, Visit visit);
};

std::uint32_t Channel::check(const char* call, int result) {
  if (result >= 0) return 0;
  return bus_.fail(kFtcIoError, reason(call, context_, result));
}

std::uint32_t Channel::write(const std::uint8_t* bytes, std::size_t count) {
  const int size = static_cast<int>(count);
  const int written = ftdi_write_data(context_, bytes, size);
  if (written < 0) return check("ftdi_write_data", written);
  // libftdi1 has no error text for a short write, so the message gives the counts. It is a failure
  // because an MPSSE command may have been cut in the middle.
  if (written != size)
    return bus_.fail(kFtcIoError, std::string("ftdi_write_data: wrote ")
                                      .append(std::to_string(written))
                                      .append(" of ")
                                      .append(std::to_string(size))
                                      .append(" bytes"));
  return 0;
}

// Appends whatever has arrived, up to at_most bytes. Zero bytes is a success too, so a caller that
// needs a fixed count has to call again. On failure `into` is unchanged.
std::uint32_t Channel::read_some(std::vector<std::uint8_t>& into,
                                 std::size_t at_most) {
  chunk_.resize(at_most);
  const int got =
      ftdi_read_data(context_, chunk_.data(), static_cast<int>(at_most));
  if (got < 0) return check("ftdi_read_data", got);
  into.insert(into.end(), chunk_.begin(), chunk_.begin() + got);
  return 0;
}

// visit returns true to end the walk, which also skips the remaining product IDs. Each device list
// is freed after its walk, so visit must not keep the pointer; a device it opened stays valid,
// since libusb's handle holds its own reference.
template <typename Visit>
std::uint32_t Bus::each_adapter(ftdi_context* context, Visit visit) {
  for (const int product : kMpsseProducts) {
    ftdi_device_list* devices = nullptr;
    const int found =
        ftdi_usb_find_all(context, &devices, kFtdiVendor, product);
    if (found < 0) {
      ftdi_list_free(&devices);
      return fail(found == -3 ? kFtcInsufficientResources : kFtcIoError,
                  reason("ftdi_usb_find_all", context, found));
    }
    bool stop = false;
    for (ftdi_device_list* d = devices; d != nullptr && !stop; d = d->next)
      stop = visit(d->dev);
    ftdi_list_free(&devices);
    if (stop) break;
  }
  return 0;
}

// If a search fails, the adapters found until then stay in the list beside the failure status.
std::uint32_t Bus::list(std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  ftdi_context* context = ftdi_new();
  if (context == nullptr)
    return fail(kFtcInsufficientResources, "ftdi_new: failed");
  const std::uint32_t status = each_adapter(context, [&](libusb_device* dev) {
    char product[128] = {};
    // Reading the strings needs access to the device (see the udev rule).
    const int got = ftdi_usb_get_strings(context, dev, nullptr, 0, product,
                                         sizeof product, nullptr, 0);
    // An adapter whose strings cannot be read is still listed with its location. The channel
    // suffix is added below: "Dual RS232" becomes "Dual RS232 A".
    const std::string name =
        got == 0 ? std::string(product) : "FTDI adapter (no access)";
    const std::uint32_t location = location_of(dev);
    // Once each, should a device answer to more than one search.
    for (const AdapterInfo& listed : adapters)
      if (listed.location_id == location) return false;
    adapters.push_back({name + " A", location});
    return false;
  });
  ftdi_free(context);
  // Sorted by location, so that an index does not depend on the order in which the searches found
  // the devices.
  std::sort(adapters.begin(), adapters.end(),
            [](const AdapterInfo& a, const AdapterInfo& b) {
              return a.location_id < b.location_id;
            });
  return status;
}

std::uint32_t Bus::open(std::uint32_t location_id,
                        std::unique_ptr<UsbChannel>& channel) {
  ftdi_context* context = ftdi_new();
  if (context == nullptr)
    return fail(kFtcInsufficientResources, "ftdi_new: failed");
  // From here the channel owns the context, so every failing return below frees it.
  auto opened = std::make_unique<Channel>(*this, context);
  // The interface has to be chosen before the device is opened; libftdi1 refuses to change it
  // afterwards.
  if (const int r = ftdi_set_interface(context, INTERFACE_A); r < 0)
    return fail(kFtcDeviceNotOpened, reason("ftdi_set_interface", context, r));
  int result = 1;  // not found
  const std::uint32_t status = each_adapter(context, [&](libusb_device* dev) {
    if (location_of(dev) != location_id) return false;
    result = ftdi_usb_open_dev(context, dev);
    return true;
  });
  if (status != 0) return status;
  if (result > 0) return kFtcDeviceNotFound;
  // Results -6 and -7 come after the claim, when libftdi1's reset or baud rate set-up fails, so
  // they count as I/O errors.
  if (result < 0) {
    // -5: the interface is claimed, by another program or a kernel driver
    // that could not be detached.
    const std::uint32_t mapped = result == -5 ? kFtcDeviceInUse
                                 : result == -6 || result == -7
                                     ? kFtcIoError
                                     : kFtcDeviceNotOpened;
    return fail(mapped, reason("ftdi_usb_open_dev", context, result));
  }
  channel = std::move(opened);
  return 0;
}

}  // namespace

// One bus for the whole process, so that the error text a channel stores is found through the next
// usb_bus() call.
UsbBus& usb_bus() {
  static Bus instance;
  return instance;
}

}  // namespace vrx::ftdi
