/*
 * Serves the USB bus and channel interfaces from adapters in memory, and defines the usb_bus()
 * that the rest of the program calls. A channel reports its USB operations to ModelBus::operation,
 * which logs them and can return an injected failure. Bytes written in MPSSE mode go to the
 * adapter's engine; its replies wait as held or sent until read_some takes them. Channels refer to
 * adapters that the bus owns, so none may be used after clear().
 */
#include "ftdi/model/model_bus.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ftdi/mpsse/mpsse_opcodes.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi::model {

namespace {

class ModelChannel final : public UsbChannel {
 public:
  ModelChannel(ModelBus& bus, ModelAdapter& adapter)
      : bus_(bus), adapter_(adapter) {}

  ChipKind chip() const override {
    return adapter_.high_speed ? ChipKind::kHighSpeed : ChipKind::kFullSpeed;
  }
  // Held replies do not count: they have not been sent to the host yet.
  bool holds_unread_replies() const override {
    return !adapter_.engine->sent_replies().empty();
  }
  // The buffers are emptied only on success, so an injected failure leaves old replies in place.
  std::uint32_t reset() override {
    const std::uint32_t s = bus_.operation(UsbOperation::kReset, {});
    if (s == 0) drop_buffers();
    return s;
  }
  std::uint32_t purge_replies() override {
    const std::uint32_t s = bus_.operation(UsbOperation::kFlush, {});
    if (s == 0) drop_buffers();
    return s;
  }
  std::uint32_t set_latency_timer(std::uint8_t ms) override {
    const std::uint32_t s = bus_.operation(UsbOperation::kLatency, {ms});
    if (s == 0) adapter_.latency_ms = ms;
    return s;
  }
  std::uint32_t set_bit_mode(std::uint8_t mask, std::uint8_t mode) override {
    const std::uint32_t s =
        bus_.operation(UsbOperation::kBitMode, {mask, mode});
    if (s != 0) return s;
    // With mpsse_never_starts the call still succeeds, but later writes are only counted as UART
    // bytes and get no reply.
    adapter_.mpsse = mode == kBitModeMpsse && !bus_.mpsse_never_starts;
    if (!adapter_.mpsse) adapter_.engine->leave_mpsse();
    return 0;
  }
  std::uint32_t write(const std::uint8_t* bytes, std::size_t count) override {
    const std::uint32_t s =
        bus_.operation(UsbOperation::kWrite, {bytes, bytes + count});
    if (s != 0) return s;
    ++bus_.counters().writes;
    bus_.counters().bytes_written += count;
    if (adapter_.mpsse) {
      adapter_.engine->feed(bytes, count);
      lose_echo();
    } else {
      adapter_.uart_bytes += count;
    }
    return 0;
  }
  // Held replies go out when the latency timer runs out; an empty read
  // takes one latency period.
  std::uint32_t read_some(std::vector<std::uint8_t>& into,
                          std::size_t at_most) override {
    auto& sent = adapter_.engine->sent_replies();
    auto& held = adapter_.engine->held_replies();
    if (sent.empty()) {
      bus_.advance_ms(adapter_.latency_ms);
      sent.insert(sent.end(), held.begin(), held.end());
      held.clear();
    }
    const std::size_t count = std::min(at_most, sent.size());
    const std::vector<std::uint8_t> bytes(
        sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(count));
    // The bytes are copied first so that the log shows them, and leave the queue only on success:
    // after a failed read the next one returns them again.
    const std::uint32_t s = bus_.operation(UsbOperation::kRead, bytes);
    if (s != 0) return s;
    ++bus_.counters().reads;
    into.insert(into.end(), bytes.begin(), bytes.end());
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(count));
    return 0;
  }
  std::uint32_t close() override {
    adapter_.open = false;
    return bus_.operation(UsbOperation::kClose, {});
  }

 private:
  void drop_buffers() {
    adapter_.engine->held_replies().clear();
    adapter_.engine->sent_replies().clear();
  }
  // Removes both bytes of the answer, since the first alone would be a stray reply in the stream.
  // The bound i + 1 keeps the second byte in range, also for an empty queue.
  void lose_echo() {
    if (bus_.lose_echo_of == 0) return;
    // Held, or already sent on by a send-immediate in the same write.
    for (auto* replies :
         {&adapter_.engine->held_replies(), &adapter_.engine->sent_replies()})
      for (std::size_t i = 0; i + 1 < replies->size(); ++i)
        if ((*replies)[i] == kBadCommandReply &&
            (*replies)[i + 1] == bus_.lose_echo_of)
          replies->erase(replies->begin() + static_cast<std::ptrdiff_t>(i),
                         replies->begin() + static_cast<std::ptrdiff_t>(i + 2));
  }

  ModelBus& bus_;
  ModelAdapter& adapter_;
};

}  // namespace

ModelBus::ModelBus() { clear(); }

void ModelBus::clear() {
  adapters_.clear();
  log_.clear();
  counters_ = {};
  now_ms_ = 0;
  operations_ = 0;
  fail_at_ = 0;
  fail_status_ = 0;
  mpsse_never_starts = false;
  lose_echo_of = 0;
  open_status = 0;
  clear_error();
}

// Adapters are held by pointer, so the returned reference stays valid while more are added, until
// clear().
ModelAdapter& ModelBus::add_adapter(const std::string& product,
                                    std::uint32_t location_id,
                                    bool high_speed) {
  auto adapter = std::make_unique<ModelAdapter>();
  adapter->product = product;
  adapter->location_id = location_id;
  adapter->high_speed = high_speed;
  adapter->engine = std::make_unique<MpsseEngine>(adapter->target, high_speed);
  // Between writes a trace shows the time that really passed (a host's own
  // waits) and the sleeps and latency periods that the model only counts.
  adapter->engine->set_trace_clock(
      [this] { return steady_clock_ns() + now_ms_ * 1000000U; });
  adapters_.push_back(std::move(adapter));
  return *adapters_.back();
}

// After 7 operations, nth = 1 sets fail_at_ to 8, which the next operation reaches. A second call
// replaces a failure still pending, and nth = 0 names an operation already past, so nothing fails.
void ModelBus::fail_operation(std::uint32_t nth, std::uint32_t status) {
  fail_at_ = operations_ + nth;
  fail_status_ = status;
}

std::uint32_t ModelBus::operation(UsbOperation::Kind kind,
                                  std::vector<std::uint8_t> bytes) {
  log_.push_back({kind, std::move(bytes)});
  if (++operations_ != fail_at_) return 0;
  return fail(fail_status_,
              std::string("model: injected failure of USB operation ")
                  .append(std::to_string(operations_)));
}

// A location read back as the bus and ports it was made of ("1-2" for
// 0x01200001); "model-" and the hex location for a hashed one.
std::string bus_path_of_location(std::uint32_t location) {
  char text[32];
  if ((location & 0x80000000U) != 0) {
    // Clearing the lowest digit, the channel, gives the channels of one adapter the same path.
    std::snprintf(text, sizeof text, "model-%x", location & ~0xfU);
    return text;
  }
  std::string path = std::to_string(location >> 24).append("-");
  // Hub ports count from 1, so a zero digit ends the path. 0x01230001 gives "1-", then 2 at shift
  // 20 and 3 at shift 16, then 0 at shift 12: "1-2.3".
  for (int shift = 20; shift >= 4; shift -= 4) {
    const std::uint32_t port = location >> shift & 0xfU;
    if (port == 0) break;
    if (shift != 20) path.append(".");
    path.append(std::to_string(port));
  }
  return path;
}

// Not counted as a USB operation: it is neither logged nor open to an injected failure.
std::uint32_t ModelBus::list(std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  for (const auto& adapter : adapters_)
    adapters.push_back({adapter->product + " A", adapter->location_id, 0,
                        bus_path_of_location(adapter->location_id)});
  return 0;
}

std::uint32_t ModelBus::open(std::uint32_t location_id,
                             std::unique_ptr<UsbChannel>& channel) {
  // Checked before the search, so a set open_status is returned even for a location that does not
  // exist.
  if (open_status != 0) return fail(open_status, "model: open refused");
  for (const auto& adapter : adapters_) {
    if (adapter->location_id != location_id) continue;
    adapter->open = true;
    channel = std::make_unique<ModelChannel>(*this, *adapter);
    return 0;
  }
  return vrx::spi::kFtcDeviceNotFound;
}

void ModelBus::sleep_ms(std::uint32_t ms) {
  ++counters_.sleeps;
  counters_.slept_ms += ms;
  now_ms_ += ms;
}

ModelBus& model_bus() {
  static ModelBus instance;
  return instance;
}

}  // namespace vrx::ftdi::model

namespace vrx::ftdi {
// The libftdi1 transport defines this same function, so a program links one of the two.
UsbBus& usb_bus() { return model::model_bus(); }
}  // namespace vrx::ftdi
