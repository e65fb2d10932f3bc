// The USB transport on libftdi1: adapters found by USB vendor and product
// ID (listed from enumeration and descriptors only), a channel opened by
// its location, its vendor requests each one libftdi1 call whose failure
// becomes an FTCSPI status with libftdi1's own text, and its bulk
// transfers made on libftdi1's libusb handle, so that a failure says what
// libusb said and how much of a write got through.
#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "ftdi/usb/adapter_list.h"
#include "ftdi/usb/usb_transport.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi {

namespace {

using namespace vrx::spi;

std::string reason(const char* call, ftdi_context* context, int result) {
  return std::string(call)
      .append(": ")
      .append(ftdi_get_error_string(context))
      .append(" (")
      .append(std::to_string(result))
      .append(")");
}

// The lists of ftdi_usb_find_all, kept while their devices are used.
struct FoundLists {
  FoundLists() = default;
  FoundLists(const FoundLists&) = delete;
  FoundLists& operator=(const FoundLists&) = delete;
  ~FoundLists() {
    for (ftdi_device_list*& list : lists) ftdi_list_free(&list);
  }
  std::vector<ftdi_device_list*> lists;
};

class Bus;

class Channel final : public UsbChannel {
 public:
  Channel(Bus& bus, ftdi_context* context) : bus_(bus), context_(context) {}
  ~Channel() override {
    if (context_ != nullptr) ftdi_free(context_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  ChipKind chip() const override {
    switch (context_->type) {
      case TYPE_2232H:
      case TYPE_232H:
        return ChipKind::kHighSpeed;
      case TYPE_4232H:
        return ChipKind::kHighSpeedNoHighByte;
      default:
        return ChipKind::kFullSpeed;
    }
  }
  std::uint32_t reset() override {
    if (!gone_.empty()) return still_gone();
    drop_received();
    return check("ftdi_usb_reset", ftdi_usb_reset(context_));
  }
  // The read side only: commands still queued for the engine stay.
  std::uint32_t purge_replies() override {
    if (!gone_.empty()) return still_gone();
    drop_received();
    return check("ftdi_tciflush", ftdi_tciflush(context_));
  }
  std::uint32_t set_latency_timer(std::uint8_t ms) override {
    if (!gone_.empty()) return still_gone();
    return check("ftdi_set_latency_timer",
                 ftdi_set_latency_timer(context_, ms));
  }
  std::uint32_t set_bit_mode(std::uint8_t mask, std::uint8_t mode) override {
    if (!gone_.empty()) return still_gone();
    return check("ftdi_set_bitmode", ftdi_set_bitmode(context_, mask, mode));
  }
  std::uint32_t write(const std::uint8_t* bytes, std::size_t count) override;
  std::uint32_t read_some(std::vector<std::uint8_t>& into,
                          std::size_t at_most) override;
  bool holds_unread_replies() const override {
    return taken_ < received_.size();
  }
  bool gone() const override { return !gone_.empty(); }
  std::uint32_t close() override;
  void set_channel(char channel) { channel_ = channel; }

 private:
  std::uint32_t check(const char* call, int result);
  // A failed bulk transfer; after LIBUSB_ERROR_NO_DEVICE every operation
  // fails at once with that first reason.
  std::uint32_t usb_failure(const std::string& what, int result);
  std::uint32_t still_gone();
  // One bulk IN transfer: its packets without their modem-status bytes.
  std::uint32_t receive_packets();
  void drop_received() {
    received_.clear();
    taken_ = 0;
  }

  Bus& bus_;
  ftdi_context* context_;
  char channel_ = 'A';
  std::string gone_;
  std::vector<std::uint8_t> packets_;
  std::vector<std::uint8_t> received_;  // reply bytes, taken_ of them read
  std::size_t taken_ = 0;
};

class Bus final : public UsbBus {
 public:
  std::uint32_t list(std::vector<AdapterInfo>& adapters) override;
  std::uint32_t describe(std::uint32_t location_id, AdapterInfo& info) override;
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
  // Every channel of every adapter found, with its location; a status on
  // failure. Opens no device.
  std::uint32_t find(ftdi_context* context, FoundLists& lists,
                     std::vector<FoundChannel>& out);
};

// libftdi1 keeps libusb's error of its requests to itself: asking which
// driver has the interface tells an unplugged adapter.
std::uint32_t Channel::check(const char* call, int result) {
  if (result >= 0) return 0;
  std::string text = reason(call, context_, result);
  if (context_->usb_dev != nullptr &&
      libusb_kernel_driver_active(context_->usb_dev, context_->interface) ==
          LIBUSB_ERROR_NO_DEVICE) {
    text.append(": ").append(libusb_error_name(LIBUSB_ERROR_NO_DEVICE));
    if (gone_.empty()) gone_ = text;
  }
  return bus_.fail(kFtcIoError, text);
}

std::string libusb_text(int result) { return libusb_error_name(result); }

std::uint32_t Channel::usb_failure(const std::string& what, int result) {
  const std::string text = what + ": " + libusb_text(result);
  if (result == LIBUSB_ERROR_NO_DEVICE && gone_.empty()) gone_ = text;
  return bus_.fail(kFtcIoError, text);
}

std::uint32_t Channel::still_gone() {
  return bus_.fail(kFtcIoError, "adapter unplugged (" + gone_ + ")");
}

// A stalled endpoint is cleared and the transfer goes on once from where
// it stopped; a partial completion goes on with the rest.
std::uint32_t Channel::write(const std::uint8_t* bytes, std::size_t count) {
  if (!gone_.empty()) return still_gone();
  std::size_t done = 0;
  bool halt_cleared = false;
  int idle = 0;
  while (done < count) {
    int moved = 0;
    const int result = libusb_bulk_transfer(
        context_->usb_dev, static_cast<unsigned char>(context_->in_ep),
        const_cast<std::uint8_t*>(bytes + done), static_cast<int>(count - done),
        &moved, static_cast<unsigned>(context_->usb_write_timeout));
    done += static_cast<std::size_t>(moved);
    if (result == LIBUSB_ERROR_PIPE && !halt_cleared) {
      halt_cleared = true;
      const int cleared = libusb_clear_halt(
          context_->usb_dev, static_cast<unsigned char>(context_->in_ep));
      if (cleared == 0) continue;
      return usb_failure("usb bulk write stalled, clearing the halt", cleared);
    }
    const std::string what = std::string("usb bulk write failed after ")
                                 .append(std::to_string(done))
                                 .append(" of ")
                                 .append(std::to_string(count))
                                 .append(" bytes");
    if (result != 0) return usb_failure(what, result);
    // Completed with nothing taken, twice: the chip takes no more.
    if (moved == 0 && ++idle == 2)
      return usb_failure(what, LIBUSB_ERROR_TIMEOUT);
  }
  return 0;
}

std::uint32_t Channel::receive_packets() {
  const int packet = context_->max_packet_size > 2
                         ? static_cast<int>(context_->max_packet_size)
                         : 64;
  // Whole packets, as libftdi1 reads them.
  const int size = std::max(packet, 4096 / packet * packet);
  packets_.resize(static_cast<std::size_t>(size));
  int got = 0;
  bool halt_cleared = false;
  for (;;) {
    const int result = libusb_bulk_transfer(
        context_->usb_dev, static_cast<unsigned char>(context_->out_ep),
        packets_.data(), size, &got,
        static_cast<unsigned>(context_->usb_read_timeout));
    if (result == LIBUSB_ERROR_PIPE && !halt_cleared) {
      halt_cleared = true;
      const int cleared = libusb_clear_halt(
          context_->usb_dev, static_cast<unsigned char>(context_->out_ep));
      if (cleared == 0) continue;
      return usb_failure("usb bulk read stalled, clearing the halt", cleared);
    }
    if (result != 0) return usb_failure("usb bulk read failed", result);
    break;
  }
  if (taken_ == received_.size()) drop_received();
  // Every packet begins with the two modem-status bytes.
  for (int at = 0; at < got; at += packet) {
    const int end = std::min(got, at + packet);
    if (end - at > 2)
      received_.insert(received_.end(), packets_.begin() + at + 2,
                       packets_.begin() + end);
  }
  return 0;
}

std::uint32_t Channel::read_some(std::vector<std::uint8_t>& into,
                                 std::size_t at_most) {
  if (!gone_.empty()) return still_gone();
  if (taken_ == received_.size())
    if (const std::uint32_t s = receive_packets(); s != 0) return s;
  const std::size_t count = std::min(at_most, received_.size() - taken_);
  const auto from = received_.begin() + static_cast<std::ptrdiff_t>(taken_);
  into.insert(into.end(), from, from + static_cast<std::ptrdiff_t>(count));
  taken_ += count;
  return 0;
}

// libftdi1 gives a failed close no text of its own.
std::uint32_t Channel::close() {
  const int result = ftdi_usb_close(context_);
  if (result == 0) return 0;
  return bus_.fail(
      kFtcIoError,
      std::string("ftdi_usb_close: channel ")
          .append(1, channel_)
          .append("'s USB interface could not be released (")
          .append(std::to_string(result))
          .append(gone_.empty() ? "); the adapter may have been unplugged"
                                : ")"));
}

std::uint32_t Bus::find(ftdi_context* context, FoundLists& lists,
                        std::vector<FoundChannel>& out) {
  std::vector<FoundDevice> devices;
  for (const UsbId& id : searched_ids(std::getenv(kExtraIdsVariable))) {
    ftdi_device_list*& list = lists.lists.emplace_back(nullptr);
    const int found = ftdi_usb_find_all(context, &list, id.vendor, id.product);
    if (found < 0)
      return fail(found == -3 ? kFtcInsufficientResources : kFtcIoError,
                  reason("ftdi_usb_find_all", context, found));
    for (ftdi_device_list* d = list; d != nullptr; d = d->next) {
      FoundDevice device;
      device.handle = d->dev;
      device.bus = libusb_get_bus_number(d->dev);
      const int depth =
          libusb_get_port_numbers(d->dev, device.ports, kMaxPortDepth);
      device.depth = depth < 0 ? 0 : static_cast<std::uint8_t>(depth);
      device.address = libusb_get_device_address(d->dev);
      libusb_device_descriptor descriptor{};
      if (libusb_get_device_descriptor(d->dev, &descriptor) == 0) {
        device.vendor = descriptor.idVendor;
        device.product = descriptor.idProduct;
        device.bcd_device = descriptor.bcdDevice;
      }
      add_device(device, devices);
    }
  }
  out = channels_of(devices);
  return 0;
}

// Reading the strings needs access to the device (see the udev rule); it
// claims, detaches and resets nothing.
std::string product_of(ftdi_context* context, const FoundDevice& device) {
  char text[128] = {};
  auto* dev = static_cast<libusb_device*>(device.handle);
  const int got = ftdi_usb_get_strings(context, dev, nullptr, 0, text,
                                       sizeof text, nullptr, 0);
  return got == 0 ? std::string(text) : "FTDI adapter (no access)";
}

// The strings of each adapter read once, for all its channels.
std::uint32_t Bus::list(std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  // Declared first, freed last: the lists belong to its libusb context.
  const std::unique_ptr<ftdi_context, void (*)(ftdi_context*)> context(
      ftdi_new(), ftdi_free);
  if (context == nullptr)
    return fail(kFtcInsufficientResources, "ftdi_new: failed");
  FoundLists lists;
  std::vector<FoundChannel> channels;
  const std::uint32_t status = find(context.get(), lists, channels);
  std::map<const void*, std::string> products;
  for (const FoundChannel& channel : channels) {
    auto [product, fresh] = products.try_emplace(channel.device.handle);
    if (fresh) product->second = product_of(context.get(), channel.device);
    adapters.push_back({product->second + " " + channel.channel,
                        channel.location_id, connection_of(channel.device),
                        bus_path_of(channel.device)});
  }
  return status;
}

std::uint32_t Bus::describe(std::uint32_t location_id, AdapterInfo& info) {
  const std::unique_ptr<ftdi_context, void (*)(ftdi_context*)> context(
      ftdi_new(), ftdi_free);
  if (context == nullptr)
    return fail(kFtcInsufficientResources, "ftdi_new: failed");
  FoundLists lists;
  std::vector<FoundChannel> channels;
  if (const std::uint32_t s = find(context.get(), lists, channels); s != 0)
    return s;
  for (const FoundChannel& channel : channels)
    if (channel.location_id == location_id) {
      info = {product_of(context.get(), channel.device) + " " + channel.channel,
              channel.location_id, connection_of(channel.device),
              bus_path_of(channel.device)};
      return 0;
    }
  return kFtcDeviceNotFound;
}

std::uint32_t Bus::open(std::uint32_t location_id,
                        std::unique_ptr<UsbChannel>& channel) {
  ftdi_context* context = ftdi_new();
  if (context == nullptr)
    return fail(kFtcInsufficientResources, "ftdi_new: failed");
  // Owns the context from here; the lists go before it.
  auto opened = std::make_unique<Channel>(*this, context);
  FoundLists lists;
  std::vector<FoundChannel> channels;
  if (const std::uint32_t s = find(context, lists, channels); s != 0) return s;
  const FoundChannel* wanted = nullptr;
  for (const FoundChannel& c : channels)
    if (c.location_id == location_id) wanted = &c;
  if (wanted == nullptr) return kFtcDeviceNotFound;
  opened->set_channel(wanted->channel);
  const ftdi_interface interface =
      wanted->channel == 'B' ? INTERFACE_B : INTERFACE_A;
  if (const int r = ftdi_set_interface(context, interface); r < 0)
    return fail(kFtcDeviceNotOpened, reason("ftdi_set_interface", context, r));
  // ftdi_sio, if bound to the channel, is detached while it is open and
  // bound again when it is closed.
  context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  const int result = ftdi_usb_open_dev(
      context, static_cast<libusb_device*>(wanted->device.handle));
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

UsbBus& usb_bus() {
  static Bus instance;
  return instance;
}

}  // namespace vrx::ftdi
