// A stand-in for libftdi1, and for the two libusb calls that the FTCSPI on
// libftdi1 makes, preloaded under the vrx5120 tool in tests: one FT2232D at
// USB bus 1, ports 2.3, whose MPSSE engine is the model, with a VRX5120 on
// its SPI pins. FAKE_LIBFTDI picks a case: "none" (no adapter), "no-access"
// (strings and open fail as without permission), "busy" (the interface is
// claimed elsewhere), "write-fails" (every bulk write fails).
// FAKE_LIBFTDI_LOG names a file that gets every USB write as a line of hex.
// At exit, SPI faults and unmodelled commands are reported on stderr.
#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ftdi/model/mpsse_engine.h"
#include "ftdi/model/spi_target.h"

// C linkage keeps each name unmangled and default visibility exports it even in a build that hides
// symbols, so the dynamic linker can bind the tool's calls to these definitions.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

using vrx::ftdi::model::MpsseEngine;
using vrx::ftdi::model::SpiTarget;

struct Device {
  std::uint8_t bus = 1;
  std::uint8_t ports[2] = {2, 3};
} device;

// The engine holds on to the target it is given, so target is declared first: it is built before
// the engine and destroyed after it. The destructor adds up both fault counts and prints only when
// the sum is not zero.
struct Adapter {
  SpiTarget target;
  MpsseEngine engine{target, false};
  bool mpsse = false;
  ~Adapter() {
    const std::uint32_t faults = target.faults() + engine.unmodelled_commands();
    if (faults != 0) std::fprintf(stderr, "fake libftdi1: %u faults\n", faults);
  }
};

Adapter& adapter() {
  // Built on the first call and destroyed at normal process exit, which is when the fault report
  // is printed. Every context shares this one adapter, so its state outlasts ftdi_usb_close and
  // ftdi_free.
  static Adapter instance;
  return instance;
}

// With FAKE_LIBFTDI unset this is false for every mode, which leaves the adapter present and
// working.
bool is(const char* mode) {
  const char* set = std::getenv("FAKE_LIBFTDI");
  return set != nullptr && std::strcmp(set, mode) == 0;
}

// The address of the static Device serves as the opaque libusb pointer. The two libusb functions
// at the end cast it back, so they must be given no other pointer.
libusb_device* the_device() {
  return reinterpret_cast<libusb_device*>(&device);
}

// Only the pointer is stored, so the text must outlive the context; the callers pass string
// literals.
int fail(ftdi_context* ftdi, int code, const char* text) {
  ftdi->error_str = text;
  return code;
}

void log_write(const unsigned char* bytes, int size) {
  const char* file = std::getenv("FAKE_LIBFTDI_LOG");
  if (file == nullptr) return;
  // Opening in append mode and closing again for each write puts every line on disk at once, so
  // the log survives a tool that ends abruptly. The bytes 0x80 0x08 0x0b become the line "80 08
  // 0b".
  std::FILE* out = std::fopen(file, "a");
  if (out == nullptr) return;
  for (int i = 0; i < size; ++i)
    std::fprintf(out, i == 0 ? "%02x" : " %02x", bytes[i]);
  std::fprintf(out, "\n");
  std::fclose(out);
}

// Both queues have to go: a reply left in the held one would turn up at the next read that finds
// nothing sent.
void drop_replies() {
  adapter().engine.held_replies().clear();
  adapter().engine.sent_replies().clear();
}

}  // namespace

FAKE_API ftdi_context* ftdi_new(void) {
  auto* ftdi = static_cast<ftdi_context*>(std::calloc(1, sizeof(ftdi_context)));
  // The type stays TYPE_BM until ftdi_usb_open_dev sets TYPE_2232C, so a caller sees the chip type
  // only after opening.
  if (ftdi != nullptr) ftdi->type = TYPE_BM;
  return ftdi;
}

FAKE_API void ftdi_free(ftdi_context* ftdi) { std::free(ftdi); }

FAKE_API int ftdi_set_interface(ftdi_context* ftdi,
                                enum ftdi_interface interface) {
  // The interface can be chosen only while the context is closed; usb_dev being non-null is what
  // marks it as open.
  if (ftdi->usb_dev != nullptr) return fail(ftdi, -3, "device already open");
  ftdi->index = interface;
  return 0;
}

FAKE_API int ftdi_usb_find_all(ftdi_context*, ftdi_device_list** list,
                               int vendor, int product) {
  *list = nullptr;
  if (is("none") || vendor != 0x0403 || product != 0x6010) return 0;
  // The zeroed node has a null next pointer, so the list ends after this one entry. The caller
  // releases it with ftdi_list_free.
  auto* node =
      static_cast<ftdi_device_list*>(std::calloc(1, sizeof(ftdi_device_list)));
  node->dev = the_device();
  *list = node;
  return 1;
}

FAKE_API void ftdi_list_free(ftdi_device_list** list) {
  while (*list != nullptr) {
    // The link is read before its node is freed. The loop ends with *list null, so a second call
    // does nothing.
    ftdi_device_list* next = (*list)->next;
    std::free(*list);
    *list = next;
  }
}

FAKE_API int ftdi_usb_get_strings(ftdi_context* ftdi, libusb_device* dev,
                                  char* manufacturer, int mnf_len,
                                  char* description, int desc_len, char* serial,
                                  int serial_len) {
  if (dev != the_device()) return fail(ftdi, -1, "wrong arguments");
  if (is("no-access")) return fail(ftdi, -4, "libusb_open() failed");
  const auto copy = [](char* to, int size, const char* text) {
    // A null buffer or a size of zero skips that string. A short buffer gets a cut but terminated
    // text: size 5 turns "Dual RS232" into "Dual".
    if (to != nullptr && size > 0)
      std::snprintf(to, static_cast<std::size_t>(size), "%s", text);
  };
  copy(manufacturer, mnf_len, "FTDI");
  copy(description, desc_len, "Dual RS232");
  copy(serial, serial_len, "FT000001");
  return 0;
}

FAKE_API int ftdi_usb_open_dev(ftdi_context* ftdi, libusb_device* dev) {
  if (dev != the_device()) return fail(ftdi, -8, "ftdi context invalid");
  if (is("no-access")) return fail(ftdi, -4, "libusb_open() failed");
  // This case fails only here: the adapter is still listed and its strings can still be read.
  if (is("busy"))
    return fail(ftdi, -5,
                "unable to claim usb device. Make sure the default FTDI "
                "driver is not in use");
  // The handle is only a non-null mark of an open device; the functions here test it against null
  // and never follow it.
  ftdi->usb_dev = reinterpret_cast<libusb_device_handle*>(&device);
  ftdi->type = TYPE_2232C;
  return 0;
}

FAKE_API int ftdi_usb_close(ftdi_context* ftdi) {
  ftdi->usb_dev = nullptr;
  return 0;
}

FAKE_API int ftdi_usb_reset(ftdi_context* ftdi) {
  if (ftdi->usb_dev == nullptr) return fail(ftdi, -2, "USB device unavailable");
  drop_replies();
  return 0;
}

FAKE_API int ftdi_tcioflush(ftdi_context* ftdi) {
  if (ftdi->usb_dev == nullptr) return fail(ftdi, -3, "USB device unavailable");
  drop_replies();
  return 0;
}

FAKE_API int ftdi_set_latency_timer(ftdi_context* ftdi, unsigned char latency) {
  if (latency < 1) return fail(ftdi, -1, "latency out of range");
  return 0;
}

FAKE_API int ftdi_set_bitmode(ftdi_context* ftdi, unsigned char,
                              unsigned char mode) {
  if (ftdi->usb_dev == nullptr) return fail(ftdi, -2, "USB device unavailable");
  adapter().mpsse = mode == BITMODE_MPSSE;
  // Leaving MPSSE mode is passed on to the engine, while entering it only sets the flag that lets
  // ftdi_write_data feed the engine.
  if (!adapter().mpsse) adapter().engine.leave_mpsse();
  return 0;
}

FAKE_API int ftdi_write_data(ftdi_context* ftdi, const unsigned char* buf,
                             int size) {
  if (ftdi->usb_dev == nullptr)
    return fail(ftdi, -666, "USB device unavailable");
  // The failure comes before the log and the engine, so a failed write leaves no line and changes
  // no register.
  if (is("write-fails")) return fail(ftdi, -1, "usb bulk write failed");
  log_write(buf, size);
  // Outside MPSSE mode the bytes are logged and reported as written, but the engine never sees
  // them.
  if (adapter().mpsse)
    adapter().engine.feed(buf, static_cast<std::size_t>(size));
  return size;
}

// What the engine holds goes out when the latency timer runs out, here at
// the next read that finds nothing sent.
FAKE_API int ftdi_read_data(ftdi_context* ftdi, unsigned char* buf, int size) {
  if (ftdi->usb_dev == nullptr)
    return fail(ftdi, -666, "USB device unavailable");
  auto& sent = adapter().engine.sent_replies();
  auto& held = adapter().engine.held_replies();
  // Held replies move over only when nothing is waiting. With sent empty, three bytes held and
  // size 2, this call returns two bytes and leaves the third in sent for the next call; with both
  // empty it returns 0.
  if (sent.empty()) {
    sent.insert(sent.end(), held.begin(), held.end());
    held.clear();
  }
  const auto count = std::min(sent.size(), static_cast<std::size_t>(size));
  std::copy_n(sent.begin(), count, buf);
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(count));
  return static_cast<int>(count);
}

FAKE_API const char* ftdi_get_error_string(ftdi_context* ftdi) {
  return ftdi->error_str != nullptr ? ftdi->error_str : "";
}

FAKE_API uint8_t libusb_get_bus_number(libusb_device* dev) {
  return reinterpret_cast<Device*>(dev)->bus;
}

FAKE_API int libusb_get_port_numbers(libusb_device* dev, uint8_t* ports,
                                     int length) {
  const Device& d = *reinterpret_cast<Device*>(dev);
  // The count is capped by the caller's room: a length of 1 yields only port 2, a length of 7
  // yields 2 and 3.
  const int count = std::min(length, 2);
  std::copy_n(d.ports, count, ports);
  return count;
}
