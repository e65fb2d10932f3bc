#include "ftdi/adapter.h"

#include "ftdi/mpsse_opcodes.h"
#include "spi/ftcspi_status.h"

namespace vrx::ftdi {

namespace {
using namespace vrx::spi;
constexpr std::size_t kSyncReadSize = 64;
constexpr std::uint32_t kSyncProbeIntervalMs = 1;
constexpr std::uint32_t kWriteCompletePollIntervalMs = 1;
}  // namespace

#define VRX_RETURN_IF_FAILED(expression)                          \
  do {                                                            \
    if (const std::uint32_t status_ = (expression); status_ != 0) \
      return status_;                                             \
  } while (false)

Adapter::Adapter(UsbBus& bus, std::unique_ptr<UsbChannel> channel,
                 std::uint32_t location_id)
    : bus_(bus), channel_(std::move(channel)), location_id_(location_id) {}

std::uint32_t Adapter::send(const Bytes& bytes) {
  return channel_->write(bytes.data(), bytes.size());
}

std::uint32_t Adapter::receive(std::size_t count, std::uint32_t timeout_ms) {
  in_.clear();
  // Until all of it has arrived, the reply may still come and would be
  // taken for the next one's.
  replies_unsure_ = true;
  const std::uint64_t start = bus_.now_ms();
  while (in_.size() < count) {
    VRX_RETURN_IF_FAILED(channel_->read_some(in_, count - in_.size()));
    if (in_.size() < count && bus_.now_ms() - start >= timeout_ms)
      return kFtcFailedToCompleteCommand;
  }
  replies_unsure_ = false;
  return 0;
}

// After a reply that failed or came too late, what may still be on its way
// is dropped before the next command that expects one.
std::uint32_t Adapter::drop_stale_replies() {
  if (!replies_unsure_) return 0;
  VRX_RETURN_IF_FAILED(channel_->flush());
  replies_unsure_ = false;
  return 0;
}

std::uint32_t Adapter::init(std::uint32_t clock_divisor) {
  if (clock_divisor > 0xffff) return kFtcInvalidClockDivisor;
  VRX_RETURN_IF_FAILED(channel_->reset());
  VRX_RETURN_IF_FAILED(channel_->flush());
  VRX_RETURN_IF_FAILED(channel_->set_latency_timer(kLatencyTimerMs));
  VRX_RETURN_IF_FAILED(channel_->set_bit_mode(0x00, kBitModeReset));
  VRX_RETURN_IF_FAILED(channel_->set_bit_mode(0x00, kBitModeMpsse));
  VRX_RETURN_IF_FAILED(synchronise());
  bus_.sleep_ms(kSettleAfterSyncMs);
  // Sent with MPSSE running, so that the chip takes them as commands.
  if (channel_->chip() == ChipKind::kHighSpeed)
    for (const Bytes& command : high_speed_clock_setup())
      VRX_RETURN_IF_FAILED(send(command));
  for (const Bytes& command : pin_and_clock_setup(
           channel_->chip(), static_cast<std::uint16_t>(clock_divisor)))
    VRX_RETURN_IF_FAILED(send(command));
  pins_ = pins_after_setup(channel_->chip());
  VRX_RETURN_IF_FAILED(channel_->flush());
  replies_unsure_ = false;
  bus_.sleep_ms(kSettleAfterSetupMs);
  return 0;
}

// The engine answers an unknown opcode with 0xfa and the opcode: seeing
// that answer to 0xaa shows MPSSE runs, and the answer to 0xab after it
// shows the reply stream is aligned.
std::uint32_t Adapter::synchronise() {
  VRX_RETURN_IF_FAILED(channel_->flush());
  in_.clear();
  const Bytes first{kFirstSyncProbe};
  const std::uint64_t start = bus_.now_ms();
  for (;;) {
    VRX_RETURN_IF_FAILED(send(first));
    VRX_RETURN_IF_FAILED(channel_->read_some(in_, kSyncReadSize));
    if (holds_bad_command_echo(in_, kFirstSyncProbe)) break;
    if (bus_.now_ms() - start >= kSyncTimeoutMs)
      return kFtcFailedToCompleteCommand;
    bus_.sleep_ms(kSyncProbeIntervalMs);
  }
  in_.clear();
  VRX_RETURN_IF_FAILED(send(Bytes{kSecondSyncProbe}));
  const std::uint64_t second = bus_.now_ms();
  for (;;) {
    VRX_RETURN_IF_FAILED(channel_->read_some(in_, kSyncReadSize));
    if (holds_bad_command_echo(in_, kSecondSyncProbe)) return 0;
    if (bus_.now_ms() - second >= kSyncTimeoutMs)
      return kFtcFailedToSynchronizeDeviceMpsse;
  }
}

std::uint32_t Adapter::write(const WriteCall& call) {
  VRX_RETURN_IF_FAILED(check_write(call, pins_));
  out_.clear();
  append_write(call, pins_, out_);
  VRX_RETURN_IF_FAILED(send(out_));
  if (!wants_write_complete(call)) return 0;
  return wait_for_write_complete(call);
}

std::uint32_t Adapter::wait_for_write_complete(const WriteCall& call) {
  const std::uint64_t start = bus_.now_ms();
  for (;;) {
    VRX_RETURN_IF_FAILED(drop_stale_replies());
    out_.clear();
    append_write_complete_poll(call, out_);
    VRX_RETURN_IF_FAILED(send(out_));
    VRX_RETURN_IF_FAILED(receive(1, kReplyTimeoutMs));
    if (write_completed(call, in_[0])) return 0;
    if (bus_.now_ms() - start >= write_complete_timeout_ms(call))
      return kFtcDataWriteCompleteTimeout;
    bus_.sleep_ms(kWriteCompletePollIntervalMs);
  }
}

std::uint32_t Adapter::read(const ReadCall& call) {
  if (call.bytes_returned != nullptr) *call.bytes_returned = 0;
  VRX_RETURN_IF_FAILED(check_read(call, pins_));
  if (any_high_pin_flagged(call.high_pins)) {
    bus_.sleep_ms(kHighPinPollSleepMs);
    VRX_RETURN_IF_FAILED(channel_->flush());
    out_.clear();
    append_high_pin_poll(out_);
    VRX_RETURN_IF_FAILED(send(out_));
    VRX_RETURN_IF_FAILED(receive(1, kReplyTimeoutMs));
    store_high_pin_levels(in_[0], call.high_pins);
  }
  VRX_RETURN_IF_FAILED(drop_stale_replies());
  out_.clear();
  append_read(call, pins_, out_);
  VRX_RETURN_IF_FAILED(send(out_));
  const std::uint32_t count = reply_bytes(call.data_bits);
  VRX_RETURN_IF_FAILED(receive(count, kReplyTimeoutMs));
  deliver_reply(in_.data(), count, call);
  return 0;
}

// Like FTCSPI: no bytes and no bit-mode reset, so the pins keep their
// levels (CS released after the last transfer).
std::uint32_t Adapter::close() { return channel_->close(); }

}  // namespace vrx::ftdi
