/*
 * Plays the kernel's usbfs for programs running under umockdev: their ioctls arrive as signals and
 * are answered from the emulated adapters. Control and bulk OUT transfers are carried out when
 * submitted, while a bulk IN stays open and is filled when the client comes to reap. Each client
 * has its own list of URBs and claimed interfaces; the adapters, their bound drivers and the log
 * are in the shared EmulatorState, whose mutex both signal handlers hold throughout. A URB's
 * references live from its submit until the reply to the reap has gone out.
 */
#include "ftdi/usb_emulator/usbdevfs/urb_server.h"

#include <linux/types.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace vrx::ftdi::emulator {

namespace {

// A control URB's buffer starts with the 8-byte USB setup packet; the data follows it.
constexpr std::size_t kSetupSize = 8;
constexpr char kUsbfs[] = "usbfs";
constexpr char kSerialDriver[] = "ftdi_sio";

// Follows the client pointer stored at offset and returns a local copy of the size bytes it points
// to. The caller owns the reference and has to drop it; changes to the copy reach the client when
// its ioctl completes.
UMockdevIoctlData* resolve(UMockdevIoctlData* data, std::size_t offset,
                           std::size_t size) {
  return umockdev_ioctl_data_resolve(data, offset, size, nullptr);
}

}  // namespace

UrbServer::UrbServer(EmulatorState& state)
    : state_(state), handler_(umockdev_ioctl_base_new()) {
  // The handlers get this as a bare pointer, so the server has to stay at its address until the
  // destructor disconnects them.
  g_signal_connect_data(handler_, "handle-ioctl",
                        reinterpret_cast<GCallback>(&on_ioctl), this, nullptr,
                        static_cast<GConnectFlags>(0));
  g_signal_connect_data(handler_, "client-vanished",
                        reinterpret_cast<GCallback>(&on_vanished), this,
                        nullptr, static_cast<GConnectFlags>(0));
}

UrbServer::~UrbServer() {
  // Disconnected first, so that no signal can reach a server whose clients are being taken down.
  g_signal_handlers_disconnect_by_data(handler_, this);
  for (auto& [client, state] : clients_)
    for (Urb& urb : state.urbs) release(urb);
  g_object_unref(handler_);
}

// Copying an Urb takes no new reference, so only one of its copies may be released. The pointers
// are cleared to make a second release of the same entry do nothing.
void UrbServer::release(Urb& urb) {
  if (urb.buffer != nullptr) umockdev_ioctl_data_unref(urb.buffer);
  if (urb.urb != nullptr) umockdev_ioctl_data_unref(urb.urb);
  urb.buffer = urb.urb = nullptr;
}

gboolean UrbServer::on_ioctl(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                             gpointer self) {
  auto& server = *static_cast<UrbServer*>(self);
  const std::lock_guard lock(server.state_.mutex);
  // A client's first ioctl creates its entry here; id 0 means it has no number for the log yet.
  Client& state = server.clients_[client];
  if (state.id == 0) state.id = server.state_.next_client++;
  bool reply_set = false;
  const int error =
      server.handle(client, state, umockdev_ioctl_client_get_request(client),
                    umockdev_ioctl_client_get_arg(client), reply_set);
  if (!reply_set)
    umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
  // Only now, after completing: that step copies the URB and its buffer back to the client, so
  // reap must not drop them itself.
  for (Urb& urb : server.reaped_) release(urb);
  server.reaped_.clear();
  // TRUE tells umockdev that the request was handled here.
  return TRUE;
}

// The kernel releases what a closed file held; the serial driver stays
// unbound.
void UrbServer::on_vanished(UMockdevIoctlBase*, UMockdevIoctlClient* client,
                            gpointer self) {
  auto& server = *static_cast<UrbServer*>(self);
  const std::lock_guard lock(server.state_.mutex);
  const auto it = server.clients_.find(client);
  // A client that went away without an ioctl has no entry.
  if (it == server.clients_.end()) return;
  for (Urb& urb : it->second.urbs) release(urb);
  for (const auto& [adapter, interface] : it->second.claimed) {
    std::string& driver = server.state_.at(adapter).adapter->driver(interface);
    if (driver == kUsbfs) driver.clear();
    if (server.state_.drivers_changed) server.state_.drivers_changed(adapter);
  }
  server.clients_.erase(it);
}

void UrbServer::record(UsbEvent event, const Client& state,
                       Clock::time_point at) {
  event.at_ms = state_.since_start_ms(at);
  event.client = state.id;
  state_.log.push_back(std::move(event));
}

int UrbServer::handle(UMockdevIoctlClient* client, Client& state,
                      unsigned long request, UMockdevIoctlData* arg,
                      bool& reply_set) {
  const std::string node = umockdev_ioctl_client_get_devnode(client);
  int adapter = -1;
  PluggedAdapter* plugged = state_.live(node, adapter);
  switch (request) {
    // Taken before the check for a missing device: after an unplug the client must still be able
    // to collect or cancel its URBs.
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
      return reap(state, arg, node);
    case USBDEVFS_DISCARDURB:
      return discard(state, arg);
    default:
      break;
  }
  if (plugged == nullptr) return ENODEV;
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      // libusb asks for the capabilities while opening a device, which makes this request the mark
      // of an open.
      ++plugged->opens;
      UMockdevIoctlData* caps = resolve(arg, 0, sizeof(__u32));
      const __u32 value =
          USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
          USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
      std::memcpy(caps->data, &value, sizeof value);
      umockdev_ioctl_data_unref(caps);
      return 0;
    }
    case USBDEVFS_SUBMITURB:
      return submit(state, arg, *plugged, adapter);
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_RESET:
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
    case USBDEVFS_DISCONNECT_CLAIM:
      return interface_request(state, request, arg, *plugged, adapter);
    case USBDEVFS_CLEAR_HALT: {
      UMockdevIoctlData* data = resolve(arg, 0, sizeof(unsigned));
      unsigned endpoint = 0;
      std::memcpy(&endpoint, data->data, sizeof endpoint);
      umockdev_ioctl_data_unref(data);
      // From here on, bulk URBs to this endpoint are served again instead of ending with EPIPE.
      plugged->halted.erase(static_cast<std::uint8_t>(endpoint));
      UsbEvent event = make_event(UsbEvent::kUsbdevfs);
      event.adapter = adapter;
      event.interface = plugged->adapter->channel_of_endpoint(
          static_cast<std::uint8_t>(endpoint));
      event.name = "clear_halt";
      record(event, state);
      return 0;
    }
    case USBDEVFS_RESETEP:
      return 0;
    default:
      (void)reply_set;
      return ENOTTY;
  }
}

// Each case names the event and sets error; the shared end logs it, a refused one with " failed"
// added. Cases that return early leave no log entry.
int UrbServer::interface_request(Client& state, unsigned long request,
                                 UMockdevIoctlData* arg,
                                 PluggedAdapter& plugged, int index) {
  EmulatedAdapter& adapter = *plugged.adapter;
  UsbEvent event = make_event(UsbEvent::kUsbdevfs);
  event.adapter = index;
  // Besides checking the range it fills event.interface, which the cases use afterwards. A
  // negative number turns into a huge unsigned one and is refused.
  const auto interface_ok = [&](unsigned value) {
    event.interface = static_cast<int>(value);
    return value < static_cast<unsigned>(adapter.channels());
  };
  int error = 0;
  switch (request) {
    case USBDEVFS_SETCONFIGURATION:
      event.name = "set_configuration";
      break;
    case USBDEVFS_RESET:
      event.name = "reset_device";
      break;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: {
      UMockdevIoctlData* data = resolve(arg, 0, sizeof(unsigned));
      unsigned value = 0;
      std::memcpy(&value, data->data, sizeof value);
      umockdev_ioctl_data_unref(data);
      if (!interface_ok(value)) return EINVAL;
      std::string& driver = adapter.driver(static_cast<int>(value));
      if (request == USBDEVFS_CLAIMINTERFACE) {
        event.name = "claim";
        // A kernel driver has to be detached before a claim; an interface already with usbfs can
        // be claimed again.
        if (!driver.empty() && driver != kUsbfs)
          error = EBUSY;
        else
          driver = kUsbfs;
      } else {
        event.name = "release";
        if (driver == kUsbfs)
          driver.clear();
        else
          error = EINVAL;
        state.claimed.erase({index, event.interface});
      }
      break;
    }
    case USBDEVFS_GETDRIVER: {
      UMockdevIoctlData* data = resolve(arg, 0, sizeof(usbdevfs_getdriver));
      auto* get = reinterpret_cast<usbdevfs_getdriver*>(data->data);
      if (!interface_ok(get->interface)) {
        umockdev_ioctl_data_unref(data);
        return EINVAL;
      }
      const std::string& driver = adapter.driver(event.interface);
      std::memset(get->driver, 0, sizeof get->driver);
      // The field was zeroed and its last byte is left alone, so the name stays terminated even
      // when cut.
      std::strncpy(get->driver, driver.c_str(), sizeof get->driver - 1);
      umockdev_ioctl_data_unref(data);
      // ENODATA is how usbfs says that no driver is bound.
      return driver.empty() ? ENODATA : 0;  // a query, not logged
    }
    // A wrapper: the request meant for the interface's driver is inside, in ioctl_code.
    case USBDEVFS_IOCTL: {
      UMockdevIoctlData* data = resolve(arg, 0, sizeof(usbdevfs_ioctl));
      usbdevfs_ioctl command{};
      std::memcpy(&command, data->data, sizeof command);
      umockdev_ioctl_data_unref(data);
      if (!interface_ok(static_cast<unsigned>(command.ifno))) return EINVAL;
      std::string& driver = adapter.driver(event.interface);
      if (command.ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        event.name = "disconnect";
        if (driver.empty())
          error = ENODATA;
        else
          driver.clear();
      } else if (command.ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
        event.name = "connect";
        if (driver.empty())
          driver = kSerialDriver;
        else
          error = EBUSY;
      } else {
        return ENOTTY;
      }
      break;
    }
    case USBDEVFS_DISCONNECT_CLAIM: {
      UMockdevIoctlData* data =
          resolve(arg, 0, sizeof(usbdevfs_disconnect_claim));
      usbdevfs_disconnect_claim claim{};
      std::memcpy(&claim, data->data, sizeof claim);
      umockdev_ioctl_data_unref(data);
      if (!interface_ok(claim.interface)) return EINVAL;
      std::string& driver = adapter.driver(event.interface);
      // Terminated by force, so that comparing the client's text cannot run past the field.
      claim.driver[sizeof claim.driver - 1] = 0;
      const bool named = driver == claim.driver;
      const bool except =
          (claim.flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) != 0;
      const bool only =
          (claim.flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER) != 0;
      // With the "except" flag and the name usbfs, a bound ftdi_sio is detached and the claim
      // succeeds. With the "only" flag and the same name it stays bound, and the claim below ends
      // in EBUSY.
      if (!driver.empty() && driver != kUsbfs && !(except && named) &&
          !(only && !named)) {
        // Logged as an event of its own ahead of the claim, as if the client had sent the two
        // requests separately.
        UsbEvent detached = event;
        detached.name = "disconnect";
        record(detached, state);
        driver.clear();
      }
      event.name = "claim";
      if (driver.empty())
        driver = kUsbfs;
      else
        error = EBUSY;
      break;
    }
    default:
      return ENOTTY;
  }
  // Has to precede the renaming below, which would hide a claim's name. on_vanished uses this set
  // to free what the client still held.
  if (error == 0 && event.name == "claim")
    state.claimed.insert({index, event.interface});
  if (error != 0) event.name += " failed";
  record(event, state);
  if (state_.drivers_changed) state_.drivers_changed(index);
  return error;
}

// Fails in two ways: an error returned here means the URB was never queued and its references are
// dropped, while a transfer that went wrong is queued with a negative status for reap to deliver.
int UrbServer::submit(Client& state, UMockdevIoctlData* arg,
                      PluggedAdapter& plugged, int index) {
  EmulatedAdapter& adapter = *plugged.adapter;
  UMockdevIoctlData* urb_data = resolve(arg, 0, sizeof(usbdevfs_urb));
  auto* urb = reinterpret_cast<usbdevfs_urb*>(urb_data->data);
  Urb entry;
  entry.urb = urb_data;
  entry.type = urb->type;
  entry.endpoint = urb->endpoint;
  entry.length = static_cast<std::size_t>(urb->buffer_length);
  entry.adapter = index;
  entry.buffer =
      urb->buffer_length > 0
          ? resolve(urb_data, offsetof(usbdevfs_urb, buffer), entry.length)
          : nullptr;
  const Clock::time_point now = Clock::now();
  // The work below is done at once; reap holds the result back until this time.
  entry.ready_at = now + plugged.urb_latency;
  if (entry.type == USBDEVFS_URB_TYPE_CONTROL) {
    if (entry.length < kSetupSize || entry.buffer == nullptr) {
      release(entry);
      return EINVAL;
    }
    const std::uint8_t* setup = entry.buffer->data;
    // A countdown over vendor requests, where 0 means off: set to 3, it lets two through and
    // unplugs at the third. Standard requests don't count.
    if ((setup[0] & 0x60) == 0x40 && plugged.unplug_at_control != 0 &&
        --plugged.unplug_at_control == 0) {
      // Pulled out as the request goes: it never reaches the chip.
      plugged.present = false;
      release(entry);
      return ENODEV;
    }
    const bool in = (setup[0] & 0x80) != 0;
    const Bytes out =
        in ? Bytes{} : Bytes(setup + kSetupSize, setup + entry.length);
    Bytes reply;
    UsbEvent event = make_event(UsbEvent::kControl);
    if (adapter.control(setup, out, reply, now, event)) {
      if (in) {
        // The setup packet takes part of the buffer but is not counted in actual: a 72-byte URB
        // has room for 64 bytes of reply.
        const std::size_t room = entry.length - kSetupSize;
        if (reply.size() > room) reply.resize(room);
        std::memcpy(entry.buffer->data + kSetupSize, reply.data(),
                    reply.size());
        entry.actual = static_cast<int>(reply.size());
      } else {
        entry.actual = static_cast<int>(out.size());
      }
    } else {
      entry.status = -EPIPE;
    }
    record(event, state);
    entry.done = true;
  } else if (entry.type == USBDEVFS_URB_TYPE_BULK) {
    const int channel = adapter.channel_of_endpoint(entry.endpoint);
    if (channel < 0) {
      release(entry);
      return EINVAL;
    }
    if (plugged.halted.count(entry.endpoint) != 0) {
      // A stalled endpoint takes and gives nothing.
      entry.status = -EPIPE;
      entry.done = true;
      UsbEvent event = make_event(UsbEvent::kUsbdevfs);
      event.adapter = index;
      event.interface = channel;
      event.name = "stall";
      record(event, state);
    } else if ((entry.endpoint & 0x80) != 0) {
      if (plugged.unplug_at_read != 0 && --plugged.unplug_at_read == 0)
        plugged.present = false;  // the IN is pending: it ends ESHUTDOWN
    } else {
      if (plugged.unplug_at_write != 0 && --plugged.unplug_at_write == 0) {
        // Pulled out as this write goes: it never reaches the chip.
        plugged.present = false;
        release(entry);
        return ENODEV;
      }
      const std::uint8_t* bytes =
          entry.buffer != nullptr ? entry.buffer->data : nullptr;
      UsbEvent event = make_event(UsbEvent::kBulkOut);
      event.adapter = index;
      event.interface = channel;
      std::size_t taken = entry.length;
      // A short write: with 10 as the limit, a 64-byte URB gives the chip 10 bytes and reports 10
      // to the client.
      if (plugged.partial_write_at != 0 && --plugged.partial_write_at == 0)
        taken = std::min(taken, plugged.partial_write_bytes);
      if (bytes != nullptr) {
        event.bytes.assign(bytes, bytes + taken);
        adapter.channel(channel).host_wrote(bytes, taken, now);
      }
      record(event, state);
      entry.actual = static_cast<int>(taken);
      entry.done = true;
    }
  } else {
    release(entry);
    return EINVAL;
  }
  // The queued copy takes over the references held by entry.
  state.urbs.push_back(entry);
  return 0;
}

// IN transfers take what the chip sends now; the first open one of an
// endpoint gets it.
void UrbServer::progress(Client& state, const std::string& node) {
  int index = -1;
  PluggedAdapter* plugged = state_.live(node, index);
  const Clock::time_point now = Clock::now();
  std::set<std::uint8_t> waiting;
  for (Urb& urb : state.urbs) {
    if (urb.done) continue;
    if (plugged == nullptr) {
      urb.status = -ESHUTDOWN;  // the device went away under it
      finish(urb);
      continue;
    }
    // Only the first open URB of an endpoint may take data, even while it is not ready yet;
    // otherwise a later one would get bytes out of order.
    if (!waiting.insert(urb.endpoint).second) continue;
    if (now < urb.ready_at) continue;  // still on its way to the chip
    EmulatedAdapter& adapter = *plugged->adapter;
    FtdiChannel& channel =
        adapter.channel(adapter.channel_of_endpoint(urb.endpoint));
    const std::size_t packet = adapter.packet_size();
    std::uint32_t packets = 0;
    // A transfer can fill over several calls, so this marks where the new packets begin.
    const std::size_t before = urb.packets.size();
    const bool ended = channel.serve_in(
        urb.packets, urb.length - urb.packets.size(), now, packets);
    // Strip the status bytes of the new packets for the log.
    for (std::size_t at = before; at < urb.packets.size(); at += packet) {
      // With 64-byte packets, 76 new bytes are packets of 64 and 12 and leave 62 + 10 bytes of
      // payload.
      const std::size_t end = std::min(urb.packets.size(), at + packet);
      urb.payload.insert(
          urb.payload.end(),
          urb.packets.begin() + static_cast<std::ptrdiff_t>(at + 2),
          urb.packets.begin() + static_cast<std::ptrdiff_t>(end));
    }
    urb.packet_count += packets;
    if (!ended || urb.buffer == nullptr) continue;
    std::memcpy(urb.buffer->data, urb.packets.data(), urb.packets.size());
    urb.actual = static_cast<int>(urb.packets.size());
    UsbEvent event = make_event(UsbEvent::kBulkIn);
    event.adapter = index;
    event.interface = adapter.channel_of_endpoint(urb.endpoint);
    event.bytes = urb.payload;
    event.packets = urb.packet_count;
    record(event, state, now);  // the time the chip sent it
    finish(urb);
    // The endpoint's next URB may now be served in this same pass.
    waiting.erase(urb.endpoint);
  }
}

void UrbServer::finish(Urb& urb) { urb.done = true; }

int UrbServer::reap(Client& state, UMockdevIoctlData* arg,
                    const std::string& node) {
  // Open INs move on here, as the client polls.
  progress(state, node);
  const Clock::time_point now = Clock::now();
  for (auto it = state.urbs.begin(); it != state.urbs.end(); ++it) {
    // The list is in order of submission, but a finished URB may pass an open one. One cut off by
    // an unplug is handed over without waiting for ready_at.
    if (!it->done || (now < it->ready_at && it->status != -ESHUTDOWN)) continue;
    auto* urb = reinterpret_cast<usbdevfs_urb*>(it->urb->data);
    urb->status = it->status;
    urb->actual_length = it->actual;
    UMockdevIoctlData* slot = resolve(arg, 0, sizeof(void*));
    // Writes the client's own address of the URB, by which it recognises the transfer.
    umockdev_ioctl_data_set_ptr(slot, 0, it->urb);
    umockdev_ioctl_data_unref(slot);
    // The references move to reaped_ with the copy, so the entry is erased without a release.
    reaped_.push_back(*it);
    state.urbs.erase(it);
    return 0;
  }
  int index = -1;
  return state_.live(node, index) == nullptr ? ENODEV : EAGAIN;
}

int UrbServer::discard(Client& state, UMockdevIoctlData* arg) {
  // The argument is the URB's address itself, needed only for comparing, so nothing is resolved.
  gulong address = 0;
  std::memcpy(&address, arg->data, sizeof address);
  for (Urb& urb : state.urbs) {
    if (urb.urb->client_addr != address || urb.done) continue;
    // The URB stays queued: the client still has to reap it and finds ENOENT, the mark of a
    // cancelled transfer. One already done is refused with EINVAL and keeps its result.
    urb.status = -ENOENT;
    urb.actual = 0;
    finish(urb);
    return 0;
  }
  return EINVAL;
}

}  // namespace vrx::ftdi::emulator
