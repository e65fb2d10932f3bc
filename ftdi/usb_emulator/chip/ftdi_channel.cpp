/*
 * Moves bytes between the host and the MPSSE engine with the chip's timing. Host writes go to the
 * engine at once, or through inbox_ when an engine delay is set; replies collect in the engine's
 * sent and held queues until serve_in cuts them into packets. The latency timer is last_packet_
 * plus latency_ms_, so whatever sets last_packet_ restarts it. Time comes in as `now`, except in
 * set_bit_mode, which reads the clock itself.
 */
#include "ftdi/usb_emulator/chip/ftdi_channel.h"

#include <algorithm>

namespace vrx::ftdi::emulator {

namespace {
constexpr std::uint8_t kBitModeMpsse = 0x02;
}

FtdiChannel::FtdiChannel(const ChipInfo& info, bool has_mpsse,
                         std::size_t packet)
    : packet_(packet) {
  if (has_mpsse)
    engine_ = std::make_unique<model::MpsseEngine>(target_, info.high_speed,
                                                   info.high_byte);
}

// The bit mode flag and the latency setting stay as they were; only buffers and the baud divisor
// change.
void FtdiChannel::reset(Clock::time_point now) {
  purge_host_to_chip();
  purge_chip_to_host(now);
  baud_divisor_ = 0;
}

void FtdiChannel::purge_host_to_chip() {
  // Host bytes not run yet, and a command cut between two writes.
  inbox_.clear();
  if (engine_ != nullptr && mpsse_) engine_->leave_mpsse();
}

void FtdiChannel::purge_chip_to_host(Clock::time_point now) {
  if (engine_ != nullptr) {
    engine_->held_replies().clear();
    engine_->sent_replies().clear();
  }
  last_packet_ = now;
}

void FtdiChannel::set_bit_mode(std::uint8_t mask, std::uint8_t mode) {
  (void)mask;
  // This must come before mpsse_ changes, because run_due feeds the engine only while the flag is
  // set and otherwise discards what it takes out.
  run_due(Clock::now(), true);  // the commands before it run first
  const bool mpsse = engine_ != nullptr && mode == kBitModeMpsse;
  if (mpsse_ && !mpsse) engine_->leave_mpsse();
  mpsse_ = mpsse;
}

void FtdiChannel::host_wrote(const std::uint8_t* bytes, std::size_t count,
                             Clock::time_point now) {
  // Outside MPSSE the bytes are counted and go nowhere else.
  if (!mpsse_) {
    uart_bytes_ += count;
  } else if (engine_delay_.count() > 0) {
    inbox_.push_back({now + engine_delay_, Bytes(bytes, bytes + count)});
  } else {
    engine_->feed(bytes, count);
  }
}

void FtdiChannel::run_due(Clock::time_point now, bool always) {
  // Only the front is tested, so writes run in the order they came, and one that isn't due holds
  // back those behind it.
  while (!inbox_.empty() &&
         (always || (inbox_.front().asked && inbox_.front().due <= now))) {
    if (mpsse_)
      engine_->feed(inbox_.front().bytes.data(), inbox_.front().bytes.size());
    inbox_.pop_front();
  }
}

std::size_t FtdiChannel::pending() const {
  if (engine_ == nullptr) return 0;
  return engine_->sent_replies().size() + engine_->held_replies().size();
}

// Released replies (sent_) are older than held ones.
void FtdiChannel::take(std::size_t count, Bytes& into) {
  // Needs an engine and a count no larger than pending(); serve_in calls it only with data to
  // take, which implies both.
  auto& sent = engine_->sent_replies();
  auto& held = engine_->held_replies();
  const std::size_t from_sent = std::min(count, sent.size());
  into.insert(into.end(), sent.begin(),
              sent.begin() + static_cast<std::ptrdiff_t>(from_sent));
  sent.erase(sent.begin(),
             sent.begin() + static_cast<std::ptrdiff_t>(from_sent));
  const std::size_t from_held = count - from_sent;
  into.insert(into.end(), held.begin(),
              held.begin() + static_cast<std::ptrdiff_t>(from_held));
  held.erase(held.begin(),
             held.begin() + static_cast<std::ptrdiff_t>(from_held));
}

Clock::time_point FtdiChannel::next_packet_due() const {
  return last_packet_ + std::chrono::milliseconds(latency_ms_);
}

bool FtdiChannel::serve_in(Bytes& into, std::size_t room, Clock::time_point now,
                           std::uint32_t& packets) {
  run_due(now);
  // Marked after run_due, so this transfer can't release the arrivals it marks; a later one can,
  // once they are due.
  for (Arrival& arrival : inbox_) arrival.asked = true;
  const std::size_t packet = packet_;
  const std::size_t payload = packet - 2;
  if (!stray_.empty() && room >= packet) {
    const std::size_t count = std::min(stray_.size(), payload);
    into.insert(into.end(), {kModemStatus0, kModemStatus1});
    into.insert(into.end(), stray_.begin(),
                stray_.begin() + static_cast<std::ptrdiff_t>(count));
    stray_.erase(stray_.begin(),
                 stray_.begin() + static_cast<std::ptrdiff_t>(count));
    ++packets;
    last_packet_ = now;
    return true;  // short: it ends the transfer
  }
  // With 64-byte packets the payload is 62. Of 100 released bytes, 62 go in a full packet and 38
  // in a short one that ends the transfer. If the 100 are only held, the 38 stay behind, because
  // the first packet has just restarted the timer; the result is then false although a packet was
  // appended.
  for (;;) {
    if (room < packet) return true;
    const bool timed_out = now >= next_packet_due();
    const std::size_t released =
        engine_ == nullptr ? 0 : engine_->sent_replies().size();
    const std::size_t count = pending();
    std::size_t data = 0;
    if (count >= payload)
      data = payload;
    else if (timed_out)
      data = count;
    else if (released > 0)
      data = released;
    else
      return false;  // nothing to send yet: the IN token is NAKed
    into.push_back(kModemStatus0);
    into.push_back(kModemStatus1);
    if (data > 0) take(data, into);
    ++packets;
    room -= 2 + data;
    last_packet_ = now;
    // Exactly 62 bytes make a full packet, so the transfer stays open until more data or the timer
    // ends it.
    if (data < payload) return true;  // a short packet ends the transfer
  }
}

}  // namespace vrx::ftdi::emulator
