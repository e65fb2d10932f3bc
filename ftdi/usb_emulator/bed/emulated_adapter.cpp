/*
 * Builds the channel models and driver names of one adapter and answers its control transfers.
 * control() decodes the eight setup bytes, records them in the caller's event and passes the
 * request on by its type bits, to vendor_request() for the channel's chip or to standard_request()
 * for descriptors; false from either becomes a stall. channel_of_endpoint() gives bulk transfers
 * their channel. No method here takes a lock, so callers on several threads must hold one around
 * each call.
 */
#include "ftdi/usb_emulator/bed/emulated_adapter.h"

#include <algorithm>

namespace vrx::ftdi::emulator {

namespace {
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kGetStatus = 0x00;
constexpr std::uint8_t kDescriptorDevice = 1;
constexpr std::uint8_t kDescriptorConfiguration = 2;
constexpr std::uint8_t kDescriptorString = 3;
constexpr std::uint8_t kTypeMask = 0x60;
constexpr std::uint8_t kTypeStandard = 0x00;
constexpr std::uint8_t kTypeVendor = 0x40;
}  // namespace

EmulatedAdapter::EmulatedAdapter(int index, const AdapterSetup& setup)
    : index_(index), setup_(setup) {
  power_on();
}

// Builds new channel objects, so a reference got from channel() before this call dangles after it.
// Relies on setup_ being set, since info() and packet_size() read it.
void EmulatedAdapter::power_on() {
  channels_.clear();
  const ChipInfo& chip = info();
  for (int i = 0; i < chip.channels; ++i)
    channels_.push_back(std::make_unique<FtdiChannel>(
        chip, i < chip.mpsse_channels, packet_size()));
  // An empty name stands for an interface with no driver bound.
  drivers_.assign(chip.channels, setup_.serial_driver ? "ftdi_sio" : "");
}

int EmulatedAdapter::channel_of_endpoint(std::uint8_t endpoint) const {
  const int number = endpoint & 0x0f;
  // IN endpoints are odd and OUT endpoints even: 0x81 and 0x02 give channel 0, 0x83 and 0x04 give
  // channel 1.
  const int channel =
      (endpoint & 0x80) != 0 ? (number - 1) / 2 : number / 2 - 1;
  // The division alone would accept wrong numbers: 0x82 gives (2 - 1) / 2 = 0, and 0x80 gives -1 /
  // 2, which also truncates to 0. The parity test turns both into -1.
  const bool matches =
      (endpoint & 0x80) != 0 ? number % 2 == 1 : number % 2 == 0 && number > 0;
  return matches && channel >= 0 && channel < channels() ? channel : -1;
}

bool EmulatedAdapter::control(const std::uint8_t setup[8], const Bytes& out,
                              Bytes& in, Clock::time_point now,
                              UsbEvent& event) {
  const std::uint8_t request_type = setup[0];
  const std::uint8_t request = setup[1];
  // The 16-bit fields arrive low byte first: 0x0b, 0x02 is 0x020b.
  const auto value = static_cast<std::uint16_t>(setup[2] | setup[3] << 8);
  const auto index = static_cast<std::uint16_t>(setup[4] | setup[5] << 8);
  const auto length = static_cast<std::uint16_t>(setup[6] | setup[7] << 8);
  event.kind = UsbEvent::kControl;
  event.adapter = index_;
  event.request_type = request_type;
  event.request = request;
  event.value = value;
  event.index = index;
  event.bytes = out;
  // Stays false for class and reserved request types, which therefore stall.
  bool ok = false;
  if ((request_type & kTypeMask) == kTypeVendor)
    ok =
        vendor_request(request, value, index, length, in, now, event.interface);
  else if ((request_type & kTypeMask) == kTypeStandard)
    ok = standard_request(request, value, length, in);
  // An IN transfer's data exists only after the request was served, so it replaces the OUT bytes
  // stored above.
  if ((request_type & 0x80) != 0) event.bytes = in;
  if (!ok) event.name = "stall";
  return ok;
}

// wIndex's low byte names the channel: 1 for A (0 also means A).
bool EmulatedAdapter::vendor_request(std::uint8_t request, std::uint16_t value,
                                     std::uint16_t index, std::uint16_t length,
                                     Bytes& in, Clock::time_point now,
                                     int& interface) {
  const int port = index & 0xff;
  // Set before the range check, so the event names the requested channel even when the request
  // stalls: index 3 on a two-channel chip gives interface 2 and false.
  interface = port == 0 ? 0 : port - 1;
  if (interface >= channels()) return false;
  FtdiChannel& ch = channel(interface);
  switch (request) {
    case kSioReset:
      if (value == kResetSio)
        ch.reset(now);
      else if (value == kPurgeHostToChip)
        ch.purge_host_to_chip();
      else if (value == kPurgeChipToHost)
        ch.purge_chip_to_host(now);
      else
        return false;
      return true;
    case kSioSetLatency:
      ch.set_latency_ms(static_cast<std::uint8_t>(value & 0xff));
      return true;
    case kSioGetLatency:
      // A zero length gives an empty answer, not a stall.
      in.assign(std::min<std::size_t>(length, 1), ch.latency_ms());
      return true;
    case kSioSetBitMode:
      ch.set_bit_mode(static_cast<std::uint8_t>(value & 0xff),
                      static_cast<std::uint8_t>(value >> 8));
      return true;
    case kSioBaudRate:
      // The divisor's upper bits travel in the high byte of index: value 0x4138 with index 0x0301
      // gives 0x034138, for port 1.
      ch.set_baud_divisor(value | static_cast<std::uint32_t>(index >> 8) << 16);
      return true;
    // Accepted without changing the channel, so that a host sending them sees no stall.
    case kSioModemControl:
    case kSioFlowControl:
    case kSioData:
    case kSioSetEventChar:
    case kSioSetErrorChar:
      return true;
    case kSioPollModemStatus:
      in = {kModemStatus0, kModemStatus1};
      in.resize(std::min<std::size_t>(length, 2));
      return true;
    case kSioReadPins:
      in.assign(std::min<std::size_t>(length, 1), 0xff);
      return true;
    case kSioReadEeprom:  // a blank EEPROM
      in.assign(std::min<std::size_t>(length, 2), 0xff);
      return true;
    default:
      return false;
  }
}

bool EmulatedAdapter::standard_request(std::uint8_t request,
                                       std::uint16_t value,
                                       std::uint16_t length, Bytes& in) {
  if (request == kGetStatus) {
    in = {0, 0};
  } else if (request == kGetDescriptor) {
    const auto type = static_cast<std::uint8_t>(value >> 8);
    const auto number = static_cast<std::uint8_t>(value & 0xff);
    const Bytes all = sysfs_descriptors(setup_.identity);
    // The block starts with the 18 bytes of the device descriptor; everything after them answers
    // the configuration request.
    if (type == kDescriptorDevice)
      in.assign(all.begin(), all.begin() + 18);
    else if (type == kDescriptorConfiguration && number == 0)
      in.assign(all.begin() + 18, all.end());
    else if (type == kDescriptorString)
      in = string_descriptor(setup_.identity, number);
    // An unknown descriptor type or a configuration number other than 0 leaves the answer empty
    // and stalls. This needs the caller to pass `in` empty.
    if (in.empty()) return false;
  } else {
    return false;
  }
  // Hosts may ask for less than there is, as when they read 9 bytes of a configuration first to
  // learn its total length.
  if (in.size() > length) in.resize(length);
  return true;
}

}  // namespace vrx::ftdi::emulator
