#include "ftdi/adapter.h"

#include <algorithm>
#include <string>

#include "blocks/spi_clock.h"
#include "ftdi/mpsse/mpsse_opcodes.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi {

namespace {
using namespace vrx::spi;
constexpr std::uint32_t kSyncProbeIntervalMs = 1;
constexpr std::uint32_t kWriteCompletePollIntervalMs = 1;

std::string seconds(std::uint32_t ms) {
  return std::to_string(ms / 1000).append(" s");
}

std::string hex(std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[byte >> 4], kDigits[byte & 0xf]};
}
}  // namespace

#define VRX_RETURN_IF_FAILED(expression)                          \
  do {                                                            \
    if (const std::uint32_t status_ = (expression); status_ != 0) \
      return status_;                                             \
  } while (false)

Adapter::Adapter(UsbBus& bus, std::unique_ptr<UsbChannel> channel,
                 std::uint32_t location_id, std::uint32_t connection)
    : bus_(bus),
      channel_(std::move(channel)),
      location_id_(location_id),
      connection_(connection) {}

std::uint32_t Adapter::send(const Bytes& bytes) {
  const std::uint32_t status = channel_->write(bytes.data(), bytes.size());
  // Part of it may have reached the engine: it may wait for the rest.
  if (status != 0) out_of_step_ = true;
  return status;
}

std::uint32_t Adapter::receive(std::size_t count, std::uint32_t timeout_ms) {
  in_.clear();
  // Until all of it has arrived, the reply may still come and would be
  // taken for the next one's.
  out_of_step_ = true;
  const std::uint64_t start = bus_.now_ms();
  while (in_.size() < count) {
    VRX_RETURN_IF_FAILED(channel_->read_some(in_, count - in_.size()));
    if (in_.size() < count && bus_.now_ms() - start >= timeout_ms) {
      // The reply check's answer is ours, not the reply's.
      const std::size_t reply = count - kReplyCheckBytes;
      return bus_.fail(kFtcFailedToCompleteCommand,
                       std::string("no reply within ")
                           .append(seconds(timeout_ms))
                           .append(" (")
                           .append(std::to_string(std::min(in_.size(), reply)))
                           .append(" of ")
                           .append(std::to_string(reply))
                           .append(" bytes came)"));
    }
  }
  // Bytes beyond the reply belong to no command of ours.
  out_of_step_ = channel_->holds_unread_replies();
  return 0;
}

std::uint32_t Adapter::exchange(std::size_t count) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    VRX_RETURN_IF_FAILED(make_sure_in_step());
    VRX_RETURN_IF_FAILED(send(out_));
    VRX_RETURN_IF_FAILED(receive(count + kReplyCheckBytes, kReplyTimeoutMs));
    if (!out_of_step_ && reply_check_follows(in_, count)) return 0;
    out_of_step_ = true;
  }
  return bus_.fail(kFtcFailedToSynchronizeDeviceMpsse,
                   "bytes that no command asked for came with the reply, "
                   "also after synchronising again");
}

// Bytes that came with no command of ours asking (a late reply, a
// bad-command echo) would be taken for the next reply.
std::uint32_t Adapter::make_sure_in_step() {
  if (channel_->holds_unread_replies()) out_of_step_ = true;
  return out_of_step_ ? synchronise() : 0;
}

std::uint32_t Adapter::init(std::uint32_t clock_divisor) {
  if (clock_divisor > blocks::kMaxClockDivisor) return kFtcInvalidClockDivisor;
  // A set-up that fails half-way leaves the chip unfit for transfers, also
  // after an earlier one succeeded.
  initialised_ = false;
  mpsse_ = false;
  released_ = kCs;
  // The SIO reset drops both of the chip's buffers and what was received
  // here.
  VRX_RETURN_IF_FAILED(channel_->reset());
  VRX_RETURN_IF_FAILED(channel_->set_latency_timer(kLatencyTimerMs));
  VRX_RETURN_IF_FAILED(channel_->set_bit_mode(0x00, kBitModeReset));
  VRX_RETURN_IF_FAILED(channel_->set_bit_mode(0x00, kBitModeMpsse));
  mpsse_ = true;
  VRX_RETURN_IF_FAILED(synchronise());
  bus_.sleep_ms(kSettleAfterSyncMs);
  // Sent with MPSSE running, so that the chip takes them as commands.
  VRX_RETURN_IF_FAILED(send(set_up_commands(
      channel_->chip(), static_cast<std::uint16_t>(clock_divisor))));
  pins_ = pins_after_setup(channel_->chip());
  released_ = static_cast<std::uint8_t>(pins_.low_value | kCs);
  // A chip that lacks a set-up command answers it as an unknown one: those
  // bytes go here, so that the first read need not synchronise again.
  VRX_RETURN_IF_FAILED(channel_->purge_replies());
  bus_.sleep_ms(kSettleAfterSetupMs);
  initialised_ = true;
  return 0;
}

// The engine answers an unknown opcode with 0xfa and the opcode: seeing
// that answer to 0xaa shows MPSSE runs (0xaa is sent again until then, as
// the engine may still be inside a command), and the answer to 0xab after
// it shows the reply stream is aligned: what came before it is dropped.
std::uint32_t Adapter::synchronise() {
  out_of_step_ = true;  // until it succeeds
  // Replies on their way are dropped, so that the probes' answers come
  // sooner; the engine's commands stay queued.
  VRX_RETURN_IF_FAILED(channel_->purge_replies());
  VRX_RETURN_IF_FAILED(
      await_echo(kFirstSyncProbe, true, kFtcFailedToCompleteCommand));
  VRX_RETURN_IF_FAILED(
      await_echo(kSecondSyncProbe, false, kFtcFailedToSynchronizeDeviceMpsse));
  out_of_step_ = false;
  return 0;
}

std::uint32_t Adapter::await_echo(std::uint8_t probe, bool repeat,
                                  std::uint32_t status) {
  const Bytes message = sync_probe(probe);
  in_.clear();
  const std::uint64_t start = bus_.now_ms();
  VRX_RETURN_IF_FAILED(send(message));
  for (;;) {
    const std::size_t had = in_.size();
    // Exactly the echo's length: a longer read would wait for bytes that
    // never come.
    VRX_RETURN_IF_FAILED(
        channel_->read_some(in_, kBadCommandEchoBytes - in_.size()));
    if (in_.size() == kBadCommandEchoBytes) {
      if (is_bad_command_echo(in_, probe)) return 0;
      in_.erase(in_.begin());  // an older reply before the echo
    }
    if (bus_.now_ms() - start >= kSyncTimeoutMs)
      return bus_.fail(status, std::string("no answer to the sync probe 0x")
                                   .append(hex(probe))
                                   .append(" within ")
                                   .append(seconds(kSyncTimeoutMs)));
    if (repeat && in_.size() == had) {
      bus_.sleep_ms(kSyncProbeIntervalMs);
      VRX_RETURN_IF_FAILED(send(message));
    }
  }
}

std::uint32_t Adapter::write(const WriteCall& call) {
  // Not set up, or the last set-up failed: nothing goes out.
  if (!initialised_) return kFtcDeviceNotOpened;
  VRX_RETURN_IF_FAILED(check_write(call, pins_));
  VRX_RETURN_IF_FAILED(make_sure_in_step());
  out_.clear();
  append_write(call, pins_, out_);
  released_ = released_levels(call.start_condition, pins_);
  VRX_RETURN_IF_FAILED(send(out_));
  if (!wants_write_complete(call)) return 0;
  return wait_for_write_complete(call);
}

std::uint32_t Adapter::wait_for_write_complete(const WriteCall& call) {
  const std::uint64_t start = bus_.now_ms();
  for (;;) {
    out_.clear();
    append_write_complete_poll(call, out_);
    append_reply_check(out_);
    VRX_RETURN_IF_FAILED(exchange(1));
    if (write_completed(call, in_[0])) return 0;
    if (bus_.now_ms() - start >= write_complete_timeout_ms(call))
      return kFtcDataWriteCompleteTimeout;
    bus_.sleep_ms(kWriteCompletePollIntervalMs);
  }
}

std::uint32_t Adapter::read(const ReadCall& call) {
  if (call.bytes_returned != nullptr) *call.bytes_returned = 0;
  if (!initialised_) return kFtcDeviceNotOpened;
  VRX_RETURN_IF_FAILED(check_read(call, pins_));
  VRX_RETURN_IF_FAILED(make_sure_in_step());
  if (any_high_pin_flagged(call.high_pins)) {
    bus_.sleep_ms(kHighPinPollSleepMs);
    VRX_RETURN_IF_FAILED(channel_->purge_replies());
    out_.clear();
    append_high_pin_poll(out_);
    append_reply_check(out_);
    VRX_RETURN_IF_FAILED(exchange(1));
    store_high_pin_levels(in_[0], call.high_pins);
  }
  out_.clear();
  append_read(call, pins_, out_);
  append_reply_check(out_);
  released_ = released_levels(call.start_condition, pins_);
  const std::uint32_t count = reply_bytes(call.data_bits);
  VRX_RETURN_IF_FAILED(exchange(count));
  deliver_reply(in_.data(), count, call);
  return 0;
}

// Unlike FTCSPI, which leaves the pins driven and MPSSE on: the serial
// driver gets the channel back at the release, and its own reset does not
// leave MPSSE, so whatever a serial program then wrote would run as
// commands on the SPI pins. The bit-mode reset makes the channel a UART
// again (SK becomes TXD, idling high; the other pins inputs).
std::uint32_t Adapter::close() {
  std::uint32_t first = 0;
  const auto keep = [&first](std::uint32_t status) {
    if (first == 0) first = status;
  };
  if (!channel_->gone()) {
    // Only when in step: inside a command cut short, the engine would take
    // it for that command's bytes (the bit-mode reset drops such a command
    // and leaves the pins to the UART).
    if (mpsse_ && !out_of_step_ && !channel_->holds_unread_replies())
      keep(send(release_pins(released_)));
    if (!channel_->gone()) keep(channel_->set_bit_mode(0x00, kBitModeReset));
  }
  mpsse_ = false;
  keep(channel_->close());
  return first;
}

}  // namespace vrx::ftdi
