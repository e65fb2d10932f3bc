/*
 * Puts emulated adapters into a umockdev test bed and lets a test steer and observe them. plug()
 * adds the missing hubs, registers the adapter in the shared state and calls attach(), which ties
 * the device node to the URB server and then adds the sysfs entries; replug() runs remove() and
 * attach() again under the same index. Faults, timing and the event log live in the state that the
 * server also uses, so its mutex guards them. attach() and remove() release that mutex around
 * their own umockdev calls.
 */
#include "ftdi/usb_emulator/bed/emulated_usb.h"

#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "ftdi/usb_emulator/bed/emulator_state.h"
#include "ftdi/usb_emulator/bed/serial_driver.h"
#include "ftdi/usb_emulator/bed/sysfs_entries.h"
#include "ftdi/usb_emulator/usbdevfs/urb_server.h"

namespace vrx::ftdi::emulator {

namespace {

// Must equal the name EmulatedAdapter::power_on() assigns, since the serial_port methods compare
// the two.
constexpr char kSerialDriver[] = "ftdi_sio";

std::string hex(const Bytes& bytes) {
  std::string out;
  // Two hex digits and the terminating null.
  char digits[3];
  for (const std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    out += digits;
  }
  return out;
}

// Pads as the device node paths need it: bus 1 gives "001".
std::string three_digits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%03u", value);
  return text;
}

// "1-2.3", or "usb1" for the root hub (no ports).
std::string sysfs_name(std::uint8_t bus, const std::vector<std::uint8_t>& ports,
                       std::size_t depth) {
  // Depth counts the ports used: with bus 1 and ports 2, 3, depth 1 gives "1-2" and depth 2 gives
  // "1-2.3". It must not exceed the number of ports.
  if (depth == 0) return "usb" + std::to_string(bus);
  std::string name = std::to_string(bus) + "-";
  for (std::size_t i = 0; i < depth; ++i) {
    if (i > 0) name += ".";
    name += std::to_string(ports[i]);
  }
  return name;
}

// Chains the names of all levels down to depth, so each device lies inside its parent hub: bus 1,
// ports 2, 3 at depth 2 ends in "/usb1/1-2/1-2.3".
std::string sysfs_path(std::uint8_t bus, const std::vector<std::uint8_t>& ports,
                       std::size_t depth) {
  std::string path = "/devices/pci0000:00/0000:00:14.0";
  for (std::size_t d = 0; d <= depth; ++d)
    path.append("/").append(sysfs_name(bus, ports, d));  // GCC 12 -Wrestrict
  return path;
}

// A hub's descriptors: device class 9, one configuration, one interface
// with its interrupt endpoint.
Bytes hub_descriptors(bool root) {
  return {18,
          1,
          0x00,
          0x02,
          9,
          0,
          1,
          64,
          0x6b,
          0x1d,
          root ? std::uint8_t{2} : std::uint8_t{0x10},
          0,
          0x00,
          0x01,
          0,
          0,
          0,
          1,
          9,
          2,
          25,
          0,
          1,
          1,
          0,
          0xe0,
          0,
          9,
          4,
          0,
          0,
          1,
          9,
          0,
          0,
          0,
          7,
          5,
          0x81,
          3,
          2,
          0,
          12};
}

// Writes one device in umockdev's description format: P is the sysfs path, N the node below /dev,
// E a udev property, A a text attribute and H a binary one in hex. In "\\n\n" the escaped newline
// belongs to the attribute's value and the real one ends the line. The text in extra is inserted
// as it is, so it must consist of whole lines with their newlines.
std::string device_text(const std::string& path, std::uint8_t bus,
                        std::uint8_t number, const std::string& devpath,
                        bool high_speed, const Bytes& descriptors,
                        const std::string& extra) {
  const std::string node =
      "bus/usb/" + three_digits(bus) + "/" + three_digits(number);
  return "P: " + path + "\nN: " + node +
         "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: "
         "BUSNUM=" +
         three_digits(bus) + "\nE: DEVNUM=" + three_digits(number) +
         "\nE: DEVNAME=/dev/" + node + "\nA: busnum=" + std::to_string(bus) +
         "\\n\nA: devnum=" + std::to_string(number) +
         "\\n\nA: devpath=" + devpath +
         "\\n\nA: bConfigurationValue=1\\n\nA: speed=" +
         (high_speed ? "480" : "12") + "\\n\n" + extra +
         "H: descriptors=" + hex(descriptors) + "\n";
}

}  // namespace

// Returns only when the preload is already active. Otherwise the program starts again from main(),
// so whatever ran before this call runs twice.
void reexec_under_umockdev(int argc, char** argv) {
  (void)argc;
  const char* preload = std::getenv("LD_PRELOAD");
  // Ends the recursion: the second run finds the wrapper's library in LD_PRELOAD and goes on.
  if (preload != nullptr &&
      std::string(preload).find("libumockdev-preload") != std::string::npos)
    return;
  // ASan wants to be first in the preload list; umockdev's preload is.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already in the environment are kept and the new one is joined with a colon. If the
  // option is named there already, its value stands.
  std::string options = asan != nullptr ? asan : "";
  if (options.find("verify_asan_link_order") == std::string::npos)
    options +=
        (options.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
  setenv("ASAN_OPTIONS", options.c_str(), 1);
#ifdef VRX5120_TSAN_SUPPRESSIONS
  const char* tsan = std::getenv("TSAN_OPTIONS");
  std::string tsan_options = tsan != nullptr ? tsan : "";
  // A suppressions file chosen by the user wins over the built-in one.
  if (tsan_options.find("suppressions=") == std::string::npos)
    tsan_options += (tsan_options.empty() ? "" : ":") +
                    std::string("suppressions=" VRX5120_TSAN_SUPPRESSIONS);
  setenv("TSAN_OPTIONS", tsan_options.c_str(), 1);
#endif
  std::vector<char*> args = {const_cast<char*>("umockdev-wrapper")};
  // Passes the program's own name too, as the command the wrapper has to run. The loop relies on
  // the null that ends argv, and execvp needs one at the end of args as well.
  for (int i = 0; argv[i] != nullptr; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only if execvp failed; 127 is the shell's status for a command not found.
  std::perror("umockdev-wrapper");
  std::exit(127);
}

// The mutex in state guards the adapters and the log. hubs and next_number are used without it, so
// plug() and replug() must not run on two threads at once.
struct EmulatedUsb::Impl {
  EmulatorState state;
  UMockdevTestbed* testbed = nullptr;
  std::unique_ptr<UrbServer> server;
  std::set<std::string> hubs;               // sysfs paths added
  std::map<int, std::uint8_t> next_number;  // per bus
  std::string sys_dir;                      // the test bed's /sys
  std::set<int> ttys;                       // ttyUSB numbers in use

  std::uint8_t allocate(std::uint8_t bus) {
    // A bus seen for the first time starts at 1, which add_hubs() gives to its root hub. Numbers
    // only count up, so a replugged adapter gets a different one.
    auto [it, fresh] = next_number.try_emplace(bus, 1);
    return it->second++;
  }

  void add(const std::string& text) {
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, text.c_str(), &error)) {
      // Copied before g_clear_error() frees the message.
      const std::string message = error != nullptr ? error->message : "?";
      g_clear_error(&error);
      throw std::runtime_error("umockdev: " + message + "\n" + text);
    }
  }

  void add_hubs(std::uint8_t bus, const std::vector<std::uint8_t>& ports) {
    // Stops one level above the adapter, whose own entry attach() adds: ports 2, 3 on bus 1 need
    // "usb1" and "1-2".
    for (std::size_t depth = 0; depth < ports.size(); ++depth) {
      const std::string path = sysfs_path(bus, ports, depth);
      // Adapters on the same bus share its hubs. Hubs stay when an adapter is unplugged, so a path
      // found here needs neither a second entry nor another device number.
      if (!hubs.insert(path).second) continue;
      // The name without its bus and dash: "1-2.3" becomes "2.3". The root hub has no ports and
      // takes "0".
      const std::string devpath =
          depth == 0 ? "0"
                     : sysfs_name(bus, ports, depth)
                           .substr(std::to_string(bus).size() + 1);
      add(device_text(path, bus, allocate(bus), devpath, true,
                      hub_descriptors(depth == 0), ""));
    }
  }

  // Adds the adapter's sysfs entry and device node, served by the server.
  void attach(int index) {
    PluggedAdapter& plugged = state.at(index);
    const AdapterSetup& setup = plugged.adapter->setup();
    const std::uint8_t number = allocate(setup.bus);
    const std::string node =
        "/dev/bus/usb/" + three_digits(setup.bus) + "/" + three_digits(number);
    GError* error = nullptr;
    // The handler is in place before add() lists the device, so a host that finds the entry and
    // opens the node at once is already served.
    if (!umockdev_testbed_attach_ioctl(testbed, node.c_str(), server->handler(),
                                       &error)) {
      const std::string message = error != nullptr ? error->message : "?";
      g_clear_error(&error);
      throw std::runtime_error("umockdev_testbed_attach_ioctl: " + message);
    }
    {
      // The whole state is renewed under one lock and before the device shows up in sysfs. Faults
      // planned for the earlier connection are dropped, so none strikes the fresh chip.
      const std::lock_guard lock(state.mutex);
      plugged.adapter->power_on();
      plugged.device_number = number;
      ++plugged.generation;
      plugged.present = true;
      plugged.unplug_at_write = 0;
      plugged.unplug_at_read = 0;
      plugged.unplug_at_control = 0;
      plugged.partial_write_at = 0;
      plugged.halted.clear();
      plugged.opens = 0;
      // power_on() has made new channels that know nothing of set_timing(), so the stored delay is
      // applied again.
      for (int i = 0; i < plugged.adapter->channels(); ++i)
        plugged.adapter->channel(i).set_engine_delay(plugged.engine_delay);
      // The generation tells this connection from one before a replug, which had another node and
      // a lower count.
      state.nodes[node] = {index, plugged.generation};
    }
    const std::string name =
        sysfs_name(setup.bus, setup.ports, setup.ports.size());
    const UsbIdentity& id = setup.identity;
    // The device goes first because its interfaces lie below it in sysfs.
    add(device_text(plugged.syspath, setup.bus, number,
                    name.substr(std::to_string(setup.bus).size() + 1),
                    runs_high_speed(id), sysfs_descriptors(id),
                    device_attributes(id)));
    add(interface_text(plugged));
    if (setup.node_mode != 0) {
      // The node is a file inside the test bed's root directory, so chmod gets its full path
      // there. This has to wait until add() has made the node. A failure is only reported and the
      // adapter stays plugged in.
      gchar* root = umockdev_testbed_get_root_dir(testbed);
      const std::string file = std::string(root) + node;
      g_free(root);
      if (chmod(file.c_str(), setup.node_mode) != 0) std::perror(file.c_str());
    }
    // Comes last, since the driver links belong in the interface directories added above.
    const std::lock_guard lock(state.mutex);
    sync_drivers(sys_dir, plugged, ttys);
  }

  void remove(int index) {
    std::string path;
    std::vector<std::string> interfaces;
    {
      // Marks the adapter absent before its entries vanish, and copies the paths so that the
      // umockdev calls below can run without the lock. An adapter already pulled out by a planned
      // fault still has its entries, and they are removed here too.
      const std::lock_guard lock(state.mutex);
      PluggedAdapter& plugged = state.at(index);
      plugged.present = false;
      path = plugged.syspath;
      interfaces = interface_paths(plugged);
      drop_drivers(sys_dir, plugged, ttys);
    }
    // Interfaces go before the device that contains them.
    for (const std::string& interface : interfaces)
      umockdev_testbed_remove_device(testbed, ("/sys" + interface).c_str());
    const std::string sys = "/sys" + path;
    // Sent while the device's entry still exists, as the event refers to it.
    umockdev_testbed_uevent(testbed, sys.c_str(), "remove");
    umockdev_testbed_remove_device(testbed, sys.c_str());
  }
};

EmulatedUsb::EmulatedUsb() : impl_(std::make_unique<Impl>()) {
  impl_->testbed = umockdev_testbed_new();
  gchar* sys = umockdev_testbed_get_sys_dir(impl_->testbed);
  impl_->sys_dir = sys;
  g_free(sys);
  // The callback takes no lock, so its caller must hold state.mutex, as attach() does around
  // sync_drivers(). The raw pointer stays valid because the Impl it points to owns the callback.
  impl_->state.drivers_changed = [impl = impl_.get()](int adapter) {
    sync_drivers(impl->sys_dir, impl->state.at(adapter), impl->ttys);
  };
  impl_->server = std::make_unique<UrbServer>(impl_->state);
}

// The test bed first: it stops serving the nodes, then the handler goes.
EmulatedUsb::~EmulatedUsb() {
  g_object_unref(impl_->testbed);
  impl_->server.reset();
}

int EmulatedUsb::plug(const AdapterSetup& setup) {
  // Checked before anything is added, so a bad path leaves the test bed unchanged. Seven ports is
  // the deepest path the setup allows.
  if (setup.ports.empty() || setup.ports.size() > 7)
    throw std::invalid_argument("a port path has 1 to 7 ports");
  impl_->add_hubs(setup.bus, setup.ports);
  int index = 0;
  {
    const std::lock_guard lock(impl_->state.mutex);
    // The index is the position in the list. unplug() leaves the entry there, so indices of other
    // adapters do not shift.
    index = static_cast<int>(impl_->state.adapters.size());
    PluggedAdapter plugged;
    plugged.adapter = std::make_unique<EmulatedAdapter>(index, setup);
    plugged.syspath = sysfs_path(setup.bus, setup.ports, setup.ports.size());
    impl_->state.adapters.push_back(std::move(plugged));
  }
  // Called after the block above has released the mutex, because attach() locks it itself.
  impl_->attach(index);
  return index;
}

void EmulatedUsb::unplug(int adapter) { impl_->remove(adapter); }

// The index, port path and timing carry over; the device number, chip state and planned faults do
// not.
void EmulatedUsb::replug(int adapter) {
  impl_->remove(adapter);
  impl_->attach(adapter);
}

// A later call replaces the earlier plan, and attach() sets it back to 0. The same holds for the
// read and control variants below.
void EmulatedUsb::unplug_at_write(int adapter, std::uint32_t nth) {
  const std::lock_guard lock(impl_->state.mutex);
  impl_->state.at(adapter).unplug_at_write = nth;
}

void EmulatedUsb::unplug_at_read(int adapter, std::uint32_t nth) {
  const std::lock_guard lock(impl_->state.mutex);
  impl_->state.at(adapter).unplug_at_read = nth;
}

void EmulatedUsb::unplug_at_control(int adapter, std::uint32_t nth) {
  const std::lock_guard lock(impl_->state.mutex);
  impl_->state.at(adapter).unplug_at_control = nth;
}

void EmulatedUsb::partial_write(int adapter, std::uint32_t nth,
                                std::size_t bytes) {
  // Both values change under one lock, so the server cannot pair the new count with an old length.
  const std::lock_guard lock(impl_->state.mutex);
  impl_->state.at(adapter).partial_write_at = nth;
  impl_->state.at(adapter).partial_write_bytes = bytes;
}

void EmulatedUsb::stall(int adapter, std::uint8_t endpoint) {
  const std::lock_guard lock(impl_->state.mutex);
  // A set, so stalling an endpoint twice equals stalling it once. attach() empties it.
  impl_->state.at(adapter).halted.insert(endpoint);
}

void EmulatedUsb::send_stray(int adapter, int interface, const Bytes& bytes) {
  const std::lock_guard lock(impl_->state.mutex);
  // An interface the chip lacks makes channel() throw std::out_of_range. Bytes not yet sent are
  // lost on a replug, which builds new channels.
  impl_->state.at(adapter).adapter->channel(interface).send_stray(bytes);
}

void EmulatedUsb::set_timing(int adapter, std::chrono::milliseconds urb,
                             std::chrono::milliseconds engine) {
  const std::lock_guard lock(impl_->state.mutex);
  PluggedAdapter& plugged = impl_->state.at(adapter);
  // The engine delay is kept in two places: here for attach() to apply after a replug, and in the
  // present channels so that it works at once.
  plugged.urb_latency = urb;
  plugged.engine_delay = engine;
  for (int i = 0; i < plugged.adapter->channels(); ++i)
    plugged.adapter->channel(i).set_engine_delay(engine);
}

bool EmulatedUsb::present(int adapter) {
  const std::lock_guard lock(impl_->state.mutex);
  return impl_->state.at(adapter).present;
}

std::uint8_t EmulatedUsb::device_number(int adapter) {
  const std::lock_guard lock(impl_->state.mutex);
  return impl_->state.at(adapter).device_number;
}

// Returns a copy made under the lock, since the name can change when a program claims or releases
// the interface.
std::string EmulatedUsb::driver(int adapter, int interface) {
  const std::lock_guard lock(impl_->state.mutex);
  return impl_->state.at(adapter).adapter->driver(interface);
}

// Counts from 0 again after each replug.
std::uint32_t EmulatedUsb::opens(int adapter) {
  const std::lock_guard lock(impl_->state.mutex);
  return impl_->state.at(adapter).opens;
}

std::string EmulatedUsb::port_name(int adapter) {
  const std::lock_guard lock(impl_->state.mutex);
  const AdapterSetup& s = impl_->state.at(adapter).adapter->setup();
  return sysfs_name(s.bus, s.ports, s.ports.size());
}

bool EmulatedUsb::serial_port_opened(int adapter, int interface) {
  const std::lock_guard lock(impl_->state.mutex);
  PluggedAdapter& plugged = impl_->state.at(adapter);
  // While libusb has the interface, the driver name is a different one, so a serial program gets
  // nothing through.
  if (!plugged.present || plugged.adapter->driver(interface) != kSerialDriver)
    return false;
  // Requests count channels from 1: interface 1 is sent as index 2, which vendor_request() turns
  // back into 1.
  const auto port = static_cast<std::uint16_t>(interface + 1);
  for (const SerialRequest& r : serial_open_requests()) {
    // A vendor request to the device without a data stage: the last two bytes give length 0, and
    // value and index go low byte first.
    const std::uint8_t setup[8] = {0x40,
                                   r.request,
                                   static_cast<std::uint8_t>(r.value & 0xff),
                                   static_cast<std::uint8_t>(r.value >> 8),
                                   static_cast<std::uint8_t>(port & 0xff),
                                   static_cast<std::uint8_t>(port >> 8),
                                   0,
                                   0};
    Bytes in;
    UsbEvent event = make_event(UsbEvent::kControl);
    const Clock::time_point now = Clock::now();
    plugged.adapter->control(setup, {}, in, now, event);
    // The same instant goes to the chip and the log, so the two agree on when the request came.
    event.at_ms = impl_->state.since_start_ms(now);
    // Replaces any name control() has set with that of the driver's request.
    event.name = r.what;
    impl_->state.log.push_back(event);
  }
  return true;
}

bool EmulatedUsb::serial_port_written(int adapter, int interface,
                                      const Bytes& bytes) {
  const std::lock_guard lock(impl_->state.mutex);
  PluggedAdapter& plugged = impl_->state.at(adapter);
  if (!plugged.present || plugged.adapter->driver(interface) != kSerialDriver)
    return false;
  // Hands the bytes straight to the channel instead of submitting a URB, so the event is filled in
  // by hand below.
  plugged.adapter->channel(interface).host_wrote(bytes.data(), bytes.size());
  UsbEvent event = make_event(UsbEvent::kBulkOut);
  event.adapter = adapter;
  event.interface = interface;
  event.bytes = bytes;
  event.at_ms = impl_->state.since_start_ms(Clock::now());
  impl_->state.log.push_back(event);
  return true;
}

std::vector<UsbEvent> EmulatedUsb::events() {
  const std::lock_guard lock(impl_->state.mutex);
  // A copy, so the caller can go through it while the server logs more events.
  return impl_->state.log;
}

void EmulatedUsb::clear_events() {
  const std::lock_guard lock(impl_->state.mutex);
  impl_->state.log.clear();
}

// fn runs with the lock held: it must not call other methods of this class, which take the same
// lock, and should be short because the server waits meanwhile. The reference is for use inside fn
// only, and channels taken from it do not outlive a replug.
void EmulatedUsb::with_adapter(
    int adapter, const std::function<void(EmulatedAdapter&)>& fn) {
  const std::lock_guard lock(impl_->state.mutex);
  fn(*impl_->state.at(adapter).adapter);
}

}  // namespace vrx::ftdi::emulator
