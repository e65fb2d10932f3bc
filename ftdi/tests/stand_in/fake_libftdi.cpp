// A stand-in for libftdi1, and for the libusb calls that the FTCSPI on
// libftdi1 makes: adapters at bus and port paths of their own, with the
// chip type their bcdDevice names, one MPSSE engine model per channel with
// a VRX5120 on its SPI pins, the kernel's serial driver bound to each
// channel until an open detaches it, and unplugging. Tests linked with it
// drive it through fake_libftdi.h; preloaded under the vrx5120 tool it
// holds one FT2232D at USB bus 1, ports 2.3, and FAKE_LIBFTDI picks a case:
// "none" (no adapter), "no-access" (strings and open fail as without
// permission), "busy" (the interface is claimed elsewhere), "write-fails"
// (every bulk write fails). FAKE_LIBFTDI_LOG names a file that gets every
// USB write as a line of hex. At exit, SPI faults and unmodelled commands
// are reported on stderr.
#include "ftdi/tests/stand_in/fake_libftdi.h"

#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace vrx::ftdi::fake {

namespace {

using model::MpsseEngine;
using model::SpiTarget;

struct ChannelState {
  explicit ChannelState(bool high_speed) : engine(target, high_speed) {}
  SpiTarget target;
  MpsseEngine engine;
  bool mpsse = false;
  bool claimed = false;
  bool serial_driver = true;
  bool give_driver_back = false;  // at the release of the interface
};

struct Device;

// One plug-in of a device: what libusb calls a libusb_device.
struct Plug {
  std::size_t device;
  std::uint8_t address;
};

struct Device {
  DeviceInfo info;
  bool present = true;
  Plug* plug = nullptr;
  std::unique_ptr<ChannelState> channels[2];
};

// What libusb calls a libusb_device_handle.
struct Handle {
  Plug* plug;
  int channel;
};

struct Bus {
  std::vector<Device> devices;
  std::deque<Plug> plugs;  // never freed before clear: stable addresses
  std::uint8_t next_address = 5;
  Stats stats;
  std::uint32_t faults = 0;  // of devices cleared away

  ~Bus() {
    std::uint32_t total = faults;
    for (const Device& d : devices)
      for (const auto& c : d.channels)
        total += c->target.faults() + c->engine.unmodelled_commands();
    if (total != 0) std::fprintf(stderr, "fake libftdi1: %u faults\n", total);
  }
};

bool is(const char* mode) {
  const char* set = std::getenv("FAKE_LIBFTDI");
  return set != nullptr && std::strcmp(set, mode) == 0;
}

bool high_speed(Chip chip) {
  return chip != Chip::kFt2232d && chip != Chip::kFt232r;
}

std::uint16_t bcd_device(Chip chip) {
  switch (chip) {
    case Chip::kFt2232d:
      return 0x0500;
    case Chip::kFt2232h:
      return 0x0700;
    case Chip::kFt4232h:
      return 0x0800;
    case Chip::kFt232h:
      return 0x0900;
    case Chip::kFt232r:
      return 0x0600;
  }
  return 0;
}

ftdi_chip_type chip_type(Chip chip) {
  switch (chip) {
    case Chip::kFt2232d:
      return TYPE_2232C;
    case Chip::kFt2232h:
      return TYPE_2232H;
    case Chip::kFt4232h:
      return TYPE_4232H;
    case Chip::kFt232h:
      return TYPE_232H;
    case Chip::kFt232r:
      return TYPE_R;
  }
  return TYPE_BM;
}

void plug_in(Bus& bus, std::size_t index) {
  Device& d = bus.devices[index];
  d.present = true;
  d.plug = &bus.plugs.emplace_back(Plug{index, bus.next_address++});
  for (auto& c : d.channels) {
    if (c) bus.faults += c->target.faults() + c->engine.unmodelled_commands();
    c = std::make_unique<ChannelState>(high_speed(d.info.chip));
  }
}

std::size_t add_to(Bus& bus, const DeviceInfo& info) {
  bus.devices.push_back(Device{info, true, nullptr, {}});
  plug_in(bus, bus.devices.size() - 1);
  return bus.devices.size() - 1;
}

Bus& the_bus() {
  static Bus* instance = [] {
    auto* bus = new Bus;  // lives until exit, for the fault report
    static const std::unique_ptr<Bus> owner(bus);
    if (!is("none")) add_to(*bus, DeviceInfo{});
    return bus;
  }();
  return *instance;
}

Plug* plug_of(libusb_device* dev) { return reinterpret_cast<Plug*>(dev); }
Handle* handle_of(ftdi_context* ftdi) {
  return reinterpret_cast<Handle*>(ftdi->usb_dev);
}

bool alive(const Plug* plug) {
  const auto& devices = the_bus().devices;
  if (plug->device >= devices.size()) return false;  // cleared away
  const Device& d = devices[plug->device];
  return d.present && d.plug == plug;
}

// The channel an open context talks to, or null once its device is gone.
ChannelState* channel_of(ftdi_context* ftdi) {
  Handle* h = handle_of(ftdi);
  if (h == nullptr || !alive(h->plug)) return nullptr;
  return the_bus().devices[h->plug->device].channels[h->channel].get();
}

int fail(ftdi_context* ftdi, int code, const char* text) {
  ftdi->error_str = text;
  return code;
}

void log_write(const Handle& h, const unsigned char* bytes, int size) {
  the_bus().stats.writes.push_back(
      {h.plug->device, h.channel, {bytes, bytes + size}});
  const char* file = std::getenv("FAKE_LIBFTDI_LOG");
  if (file == nullptr) return;
  std::FILE* out = std::fopen(file, "a");
  if (out == nullptr) return;
  for (int i = 0; i < size; ++i)
    std::fprintf(out, i == 0 ? "%02x" : " %02x", bytes[i]);
  std::fprintf(out, "\n");
  std::fclose(out);
}

void drop_replies(ChannelState& c) {
  c.engine.held_replies().clear();
  c.engine.sent_replies().clear();
}

// The interface's release: the serial driver comes back if the open asked
// for that.
int release(ftdi_context* ftdi) {
  Handle* h = handle_of(ftdi);
  if (h == nullptr) return 0;
  ChannelState* c = channel_of(ftdi);
  if (c != nullptr) {
    c->claimed = false;
    if (c->give_driver_back) c->serial_driver = true;
    c->give_driver_back = false;
  }
  delete h;
  ftdi->usb_dev = nullptr;
  return c != nullptr ? 0 : -1;
}

}  // namespace

void clear() {
  Bus& bus = the_bus();
  for (const Device& d : bus.devices)
    for (const auto& c : d.channels)
      bus.faults += c->target.faults() + c->engine.unmodelled_commands();
  bus.devices.clear();
  bus.stats = {};
}

std::size_t add(const DeviceInfo& info) { return add_to(the_bus(), info); }

void unplug(std::size_t device) {
  the_bus().devices.at(device).present = false;
}

void replug(std::size_t device) { plug_in(the_bus(), device); }

bool serial_driver_bound(std::size_t device, int channel) {
  return the_bus().devices.at(device).channels[channel]->serial_driver;
}

model::MpsseEngine& engine(std::size_t device, int channel) {
  return the_bus().devices.at(device).channels[channel]->engine;
}

model::SpiTarget& target(std::size_t device, int channel) {
  return the_bus().devices.at(device).channels[channel]->target;
}

Stats& stats() { return the_bus().stats; }

}  // namespace vrx::ftdi::fake

using namespace vrx::ftdi::fake;

FAKE_API ftdi_context* ftdi_new(void) {
  auto* ftdi = static_cast<ftdi_context*>(std::calloc(1, sizeof(ftdi_context)));
  if (ftdi == nullptr) return nullptr;
  ftdi->type = TYPE_BM;
  ftdi->interface = 0;
  ftdi->index = INTERFACE_A;
  ftdi->module_detach_mode = AUTO_DETACH_SIO_MODULE;
  return ftdi;
}

FAKE_API void ftdi_free(ftdi_context* ftdi) {
  if (ftdi == nullptr) return;
  if (Handle* h = handle_of(ftdi); h != nullptr) {
    if (ChannelState* c = channel_of(ftdi); c != nullptr) c->claimed = false;
    delete h;
  }
  std::free(ftdi);
}

FAKE_API int ftdi_set_interface(ftdi_context* ftdi,
                                enum ftdi_interface interface) {
  if (ftdi->usb_dev != nullptr) return fail(ftdi, -3, "device already open");
  const int channel = interface == INTERFACE_B ? 1 : 0;
  ftdi->interface = channel;
  ftdi->index = channel == 1 ? INTERFACE_B : INTERFACE_A;
  return 0;
}

FAKE_API int ftdi_usb_find_all(ftdi_context*, ftdi_device_list** list,
                               int vendor, int product) {
  *list = nullptr;
  ftdi_device_list** tail = list;
  int found = 0;
  for (const Device& d : the_bus().devices) {
    if (!d.present || d.info.vendor != vendor || d.info.product != product)
      continue;
    auto* node = static_cast<ftdi_device_list*>(
        std::calloc(1, sizeof(ftdi_device_list)));
    node->dev = reinterpret_cast<libusb_device*>(d.plug);
    *tail = node;
    tail = &node->next;
    ++found;
  }
  return found;
}

FAKE_API void ftdi_list_free(ftdi_device_list** list) {
  while (*list != nullptr) {
    ftdi_device_list* next = (*list)->next;
    std::free(*list);
    *list = next;
  }
}

// Descriptor reads only: no claim, no detach, no reset.
FAKE_API int ftdi_usb_get_strings(ftdi_context* ftdi, libusb_device* dev,
                                  char* manufacturer, int mnf_len,
                                  char* description, int desc_len, char* serial,
                                  int serial_len) {
  if (dev == nullptr) return -1;
  if (is("no-access") || !alive(plug_of(dev)))
    return fail(ftdi, -4, "libusb_open() failed");
  const auto copy = [](char* to, int size, const char* text) {
    if (to != nullptr && size > 0)
      std::snprintf(to, static_cast<std::size_t>(size), "%s", text);
  };
  copy(manufacturer, mnf_len, "FTDI");
  copy(description, desc_len,
       the_bus().devices[plug_of(dev)->device].info.name.c_str());
  copy(serial, serial_len, "FT000001");
  return 0;
}

FAKE_API int ftdi_usb_open_dev(ftdi_context* ftdi, libusb_device* dev) {
  Bus& bus = the_bus();
  ++bus.stats.opens;
  bus.stats.detach_modes.push_back(ftdi->module_detach_mode);
  if (dev == nullptr) return fail(ftdi, -8, "ftdi context invalid");
  Plug* plug = plug_of(dev);
  if (is("no-access") || !alive(plug))
    return fail(ftdi, -4, "libusb_open() failed");
  Device& d = bus.devices[plug->device];
  const int channel = ftdi->interface;
  ChannelState* c = d.channels[channel].get();
  const bool two_channels = d.info.chip == Chip::kFt2232d ||
                            d.info.chip == Chip::kFt2232h ||
                            d.info.chip == Chip::kFt4232h;
  const bool keep_driver = ftdi->module_detach_mode == DONT_DETACH_SIO_MODULE;
  if (is("busy") || c->claimed || (channel == 1 && !two_channels) ||
      (keep_driver && c->serial_driver))
    return fail(ftdi, -5,
                "unable to claim usb device. Make sure the default FTDI "
                "driver is not in use");
  c->claimed = true;
  c->serial_driver = false;
  c->give_driver_back =
      ftdi->module_detach_mode == AUTO_DETACH_REATACH_SIO_MODULE;
  ftdi->usb_dev =
      reinterpret_cast<libusb_device_handle*>(new Handle{plug, channel});
  // Endpoints as libftdi1 names them: in_ep is the bulk OUT one.
  ftdi->in_ep = channel == 1 ? 0x04 : 0x02;
  ftdi->out_ep = channel == 1 ? 0x83 : 0x81;
  ftdi->max_packet_size = high_speed(d.info.chip) ? 512 : 64;
  ftdi->usb_read_timeout = 5000;
  ftdi->usb_write_timeout = 5000;
  // Opening resets the chip and sets 9600 baud.
  ++bus.stats.resets;
  drop_replies(*c);
  ftdi->type = chip_type(d.info.chip);
  return 0;
}

// libftdi1 sets no text when the release fails.
FAKE_API int ftdi_usb_close(ftdi_context* ftdi) {
  if (ftdi == nullptr) return -3;
  return release(ftdi);
}

FAKE_API int ftdi_usb_reset(ftdi_context* ftdi) {
  ChannelState* c = channel_of(ftdi);
  if (c == nullptr) return fail(ftdi, -1, "FTDI reset failed");
  ++the_bus().stats.resets;
  drop_replies(*c);
  return 0;
}

FAKE_API int ftdi_tciflush(ftdi_context* ftdi) {
  ChannelState* c = channel_of(ftdi);
  if (c == nullptr) return fail(ftdi, -1, "FTDI purge of RX buffer failed");
  drop_replies(*c);
  ftdi->readbuffer_remaining = 0;
  return 0;
}

FAKE_API int ftdi_set_latency_timer(ftdi_context* ftdi, unsigned char latency) {
  if (latency < 1) return fail(ftdi, -1, "latency out of range");
  if (channel_of(ftdi) == nullptr)
    return fail(ftdi, -2, "unable to set latency timer");
  return 0;
}

FAKE_API int ftdi_set_bitmode(ftdi_context* ftdi, unsigned char,
                              unsigned char mode) {
  ChannelState* c = channel_of(ftdi);
  if (c == nullptr)
    return fail(ftdi, -1,
                "unable to configure bitbang mode. Perhaps not a BM/2232C "
                "type chip?");
  c->mpsse = mode == BITMODE_MPSSE;
  if (!c->mpsse) c->engine.leave_mpsse();
  return 0;
}

FAKE_API int ftdi_write_data(ftdi_context* ftdi, const unsigned char* buf,
                             int size) {
  ChannelState* c = channel_of(ftdi);
  if (c == nullptr || is("write-fails"))
    return fail(ftdi, -1, "usb bulk write failed");
  log_write(*handle_of(ftdi), buf, size);
  if (c->mpsse) c->engine.feed(buf, static_cast<std::size_t>(size));
  return size;
}

// What the engine holds goes out when the latency timer runs out, here at
// the next read that finds nothing sent; what a read leaves stays in
// libftdi1's buffer.
FAKE_API int ftdi_read_data(ftdi_context* ftdi, unsigned char* buf, int size) {
  the_bus().stats.read_sizes.push_back(size);
  ChannelState* c = channel_of(ftdi);
  if (c == nullptr) return fail(ftdi, -1, "usb bulk read failed");
  auto& sent = c->engine.sent_replies();
  auto& held = c->engine.held_replies();
  if (sent.empty()) {
    ++the_bus().stats.latency_waits;
    sent.insert(sent.end(), held.begin(), held.end());
    held.clear();
  }
  const auto count = std::min(sent.size(), static_cast<std::size_t>(size));
  std::copy_n(sent.begin(), count, buf);
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(count));
  ftdi->readbuffer_remaining = static_cast<unsigned int>(sent.size());
  return static_cast<int>(count);
}

// The bulk transfers the transport makes on libftdi1's handle: OUT as
// ftdi_write_data, IN as the chip sends packets, each with the two
// modem-status bytes first (one status-only packet when nothing is due).
FAKE_API int libusb_bulk_transfer(libusb_device_handle* handle,
                                  unsigned char endpoint, unsigned char* data,
                                  int length, int* transferred, unsigned int) {
  *transferred = 0;
  auto* h = reinterpret_cast<Handle*>(handle);
  if (h == nullptr || !alive(h->plug)) return LIBUSB_ERROR_NO_DEVICE;
  ChannelState* c =
      the_bus().devices[h->plug->device].channels[h->channel].get();
  if ((endpoint & 0x80) == 0) {
    if (is("write-fails")) return LIBUSB_ERROR_IO;
    log_write(*h, data, length);
    if (c->mpsse) c->engine.feed(data, static_cast<std::size_t>(length));
    *transferred = length;
    return 0;
  }
  the_bus().stats.read_sizes.push_back(length);
  auto& sent = c->engine.sent_replies();
  auto& held = c->engine.held_replies();
  if (sent.empty()) {
    ++the_bus().stats.latency_waits;
    sent.insert(sent.end(), held.begin(), held.end());
    held.clear();
  }
  const int packet =
      high_speed(the_bus().devices[h->plug->device].info.chip) ? 512 : 64;
  int at = 0;
  do {
    if (length - at < packet) break;
    data[at++] = 0x32;
    data[at++] = 0x60;
    const auto count =
        std::min(sent.size(), static_cast<std::size_t>(packet - 2));
    std::copy_n(sent.begin(), count, data + at);
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(count));
    at += static_cast<int>(count);
  } while (!sent.empty());
  *transferred = at;
  return 0;
}

FAKE_API int libusb_kernel_driver_active(libusb_device_handle* handle, int) {
  auto* h = reinterpret_cast<Handle*>(handle);
  return h == nullptr || !alive(h->plug) ? LIBUSB_ERROR_NO_DEVICE : 0;
}

FAKE_API int libusb_clear_halt(libusb_device_handle*, unsigned char) {
  return 0;
}

FAKE_API const char* libusb_error_name(int code) {
  switch (code) {
    case LIBUSB_ERROR_IO:
      return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_NO_DEVICE:
      return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_TIMEOUT:
      return "LIBUSB_ERROR_TIMEOUT";
    default:
      return "LIBUSB_ERROR_OTHER";
  }
}

FAKE_API const char* ftdi_get_error_string(ftdi_context* ftdi) {
  return ftdi->error_str != nullptr ? ftdi->error_str : "";
}

FAKE_API uint8_t libusb_get_bus_number(libusb_device* dev) {
  return the_bus().devices.at(plug_of(dev)->device).info.bus;
}

FAKE_API uint8_t libusb_get_device_address(libusb_device* dev) {
  return plug_of(dev)->address;
}

FAKE_API int libusb_get_port_numbers(libusb_device* dev, uint8_t* ports,
                                     int length) {
  const auto& path = the_bus().devices.at(plug_of(dev)->device).info.ports;
  if (static_cast<int>(path.size()) > length) return LIBUSB_ERROR_OVERFLOW;
  std::copy(path.begin(), path.end(), ports);
  return static_cast<int>(path.size());
}

FAKE_API int libusb_get_device_descriptor(
    libusb_device* dev, struct libusb_device_descriptor* desc) {
  const DeviceInfo& info = the_bus().devices.at(plug_of(dev)->device).info;
  *desc = {};
  desc->bLength = LIBUSB_DT_DEVICE_SIZE;
  desc->bDescriptorType = LIBUSB_DT_DEVICE;
  desc->idVendor = info.vendor;
  desc->idProduct = info.product;
  desc->bcdDevice = bcd_device(info.chip);
  desc->bNumConfigurations = 1;
  return 0;
}
