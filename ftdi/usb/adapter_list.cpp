/*
 * Turns raw USB enumeration results into an ordered channel list with location IDs that are unique
 * within one listing. A caller enumerates the IDs from searched_ids, passes each device found
 * through add_device, which drops duplicates and unsuitable chips, and hands the collected vector
 * to channels_of. That sorts the devices, expands them into channels and settles ID collisions
 * last, since these depend on the whole set. Nothing is kept between calls, so the same devices
 * give the same IDs in whatever order they were found.
 */
#include "ftdi/usb/adapter_list.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>

namespace vrx::ftdi {

namespace {

constexpr std::uint16_t kFtdi = 0x0403;
// group_of names these products again: an ID added only here would be listed in the last group and
// need a bcdDevice that has_mpsse knows.
constexpr UsbId kDefaultIds[] = {
    {kFtdi, 0x6010}, {kFtdi, 0x6014}, {kFtdi, 0x6011}};

// bcdDevice of the chips with MPSSE.
constexpr std::uint16_t kFt2232d = 0x0500;
constexpr std::uint16_t kFt2232h = 0x0700;
constexpr std::uint16_t kFt4232h = 0x0800;
constexpr std::uint16_t kFt232h = 0x0900;

// These limits follow from the ID layout: the bus must leave bit 31 clear, five ports fill bits
// 23..4, and each port has one hex digit.
constexpr int kExactMaxBus = 127;
constexpr int kExactMaxDepth = 5;
constexpr int kExactMaxPort = 15;
constexpr std::uint32_t kHashed = 0x80000000U;
constexpr std::uint32_t kHashMask = 0x07ffffffU;

bool has_mpsse(std::uint16_t bcd) {
  return bcd == kFt2232d || bcd == kFt2232h || bcd == kFt4232h ||
         bcd == kFt232h;
}

// The listing groups: the IDs listed before FT4232Hs came in, FT4232Hs,
// then the IDs a user added.
int group_of(const FoundDevice& d) {
  if (d.vendor == kFtdi && (d.product == 0x6010 || d.product == 0x6014))
    return 0;
  return d.vendor == kFtdi && d.product == 0x6011 ? 1 : 2;
}

// The FT2232D is left out because only its channel A has an MPSSE.
bool has_channel_b(const FoundDevice& d) {
  return d.bcd_device == kFt2232h || d.bcd_device == kFt4232h;
}

// The four-iterator std::equal also compares lengths, so ports 2 and 2.3 are different sockets.
bool same_socket(const FoundDevice& a, const FoundDevice& b) {
  return a.bus == b.bus &&
         std::equal(a.ports, a.ports + a.depth, b.ports, b.ports + b.depth);
}

bool before_in_port_order(const FoundDevice& a, const FoundDevice& b) {
  if (a.bus != b.bus) return a.bus < b.bus;
  return std::lexicographical_compare(a.ports, a.ports + a.depth, b.ports,
                                      b.ports + b.depth);
}

std::uint32_t channel_bits(char channel) { return channel == 'B' ? 2U : 1U; }

// FNV-1a over bus, depth and ports, folded to 27 bits.
std::uint32_t path_hash(const FoundDevice& d) {
  std::uint32_t h = 2166136261U;
  const auto mix = [&h](std::uint8_t byte) {
    h ^= byte;
    h *= 16777619U;
  };
  mix(d.bus);
  mix(d.depth);
  for (int i = 0; i < d.depth; ++i) mix(d.ports[i]);
  return (h ^ (h >> 27)) & kHashMask;
}

bool exact(const FoundDevice& d) {
  if (d.bus > kExactMaxBus || d.depth > kExactMaxDepth) return false;
  // Port 0 is refused because a zero digit marks the end of the path: 2 and 2.0 would get the same
  // ID.
  for (int i = 0; i < d.depth; ++i)
    if (d.ports[i] < 1 || d.ports[i] > kExactMaxPort) return false;
  return true;
}

// Only for devices that pass exact(): a sixth port would make the shift negative. Bus 3, ports
// 1.4, channel B gives 0x03000000 | 0x00100000 | 0x00040000 | 2 = 0x03140002.
std::uint32_t exact_location(const FoundDevice& d, char channel) {
  std::uint32_t location = static_cast<std::uint32_t>(d.bus) << 24;
  for (int i = 0; i < d.depth; ++i)
    location |= static_cast<std::uint32_t>(d.ports[i]) << (20 - 4 * i);
  return location | channel_bits(channel);
}

// The hash must already be within kHashMask, or the shift would push it into or past bit 31. Hash
// 5 on channel A gives 0x80000051.
std::uint32_t hashed_location(std::uint32_t hash, char channel) {
  return kHashed | hash << 4 | channel_bits(channel);
}

// Sorts pointers rather than the channels, so that the listing order stays as it is while IDs are
// handed out in port order. The vector must not grow meanwhile.
void assign_locations(std::vector<FoundChannel>& channels) {
  std::vector<FoundChannel*> order;
  for (FoundChannel& c : channels) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(),
                   [](const FoundChannel* a, const FoundChannel* b) {
                     if (before_in_port_order(a->device, b->device))
                       return true;
                     if (before_in_port_order(b->device, a->device))
                       return false;
                     return a->channel < b->channel;
                   });
  std::set<std::uint32_t> taken;
  for (FoundChannel* c : order) {
    std::uint32_t hash = path_hash(c->device);
    std::uint32_t location = natural_location(c->device, c->channel);
    // An exact ID that is taken also moves to the hashed form, starting at its path hash plus one;
    // the mask wraps the search round to 0.
    while (taken.count(location) != 0) {
      hash = (hash + 1) & kHashMask;
      location = hashed_location(hash, c->channel);
    }
    taken.insert(location);
    c->location_id = location;
  }
}

// Four digits at most keep the value within 16 bits. A "0x" prefix fails on the x, and value is
// untouched on failure.
bool parse_hex(std::string_view text, std::uint16_t& value) {
  if (text.empty() || text.size() > 4) return false;
  std::uint32_t v = 0;
  for (const char ch : text) {
    const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
    if (digit < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(digit);
  }
  value = static_cast<std::uint16_t>(v);
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<UsbId> searched_ids(const char* extra) {
  std::vector<UsbId> ids(std::begin(kDefaultIds), std::end(kDefaultIds));
  std::string_view rest = extra != nullptr ? extra : "";
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view entry = trimmed(rest.substr(0, comma));
    // Advanced before the entry is checked, so that skipping a bad entry cannot loop forever.
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    const std::size_t colon = entry.find(':');
    UsbId id{};
    if (colon == std::string_view::npos ||
        !parse_hex(entry.substr(0, colon), id.vendor) ||
        !parse_hex(entry.substr(colon + 1), id.product))
      continue;
    const bool known = std::any_of(ids.begin(), ids.end(), [&](UsbId other) {
      return other.vendor == id.vendor && other.product == id.product;
    });
    if (!known) ids.push_back(id);
  }
  return ids;
}

void add_device(const FoundDevice& device, std::vector<FoundDevice>& devices) {
  // Products 6010 and 6014 pass whatever their bcdDevice. A device whose descriptor could not be
  // read has zeros here, falls into group 2 and is dropped.
  if (group_of(device) != 0 && !has_mpsse(device.bcd_device)) return;
  // The same device found twice, through two of the IDs.
  for (const FoundDevice& listed : devices)
    if (listed.handle == device.handle ||
        (same_socket(listed, device) && listed.address == device.address))
      return;
  devices.push_back(device);
}

std::vector<FoundChannel> channels_of(const std::vector<FoundDevice>& devices) {
  std::vector<FoundDevice> sorted = devices;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const FoundDevice& a, const FoundDevice& b) {
                     if (group_of(a) != group_of(b))
                       return group_of(a) < group_of(b);
                     return before_in_port_order(a, b);
                   });
  std::vector<FoundChannel> channels;
  for (const FoundDevice& d : sorted) channels.push_back({d, 'A', 0});
  for (const FoundDevice& d : sorted)
    if (has_channel_b(d)) channels.push_back({d, 'B', 0});
  assign_locations(channels);
  return channels;
}

std::uint32_t natural_location(const FoundDevice& device, char channel) {
  return exact(device) ? exact_location(device, channel)
                       : hashed_location(path_hash(device), channel);
}

std::string bus_path_of(const FoundDevice& device) {
  std::string path = std::to_string(device.bus).append("-");
  for (int i = 0; i < device.depth; ++i) {
    if (i > 0) path.append(".");
    path.append(std::to_string(device.ports[i]));
  }
  return path;
}

// The address fills the low 8 bits, so bus and address cannot overlap: bus 1, address 5 gives
// 0x0105.
std::uint32_t connection_of(const FoundDevice& device) {
  return static_cast<std::uint32_t>(device.bus) << 8 | device.address;
}

}  // namespace vrx::ftdi
