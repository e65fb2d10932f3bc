#include "ftdi/model/mpsse_engine.h"

#include <utility>

#include "ftdi/mpsse/mpsse_opcodes.h"

namespace vrx::ftdi::model {

namespace {

bool is_shift(std::uint8_t opcode) {
  return (opcode & 0x80) == 0 && (opcode & (kWriteDo | kReadDi)) != 0 &&
         (opcode & kWriteTms) == 0;
}

// Opcodes of the H series alone; a D-series chip answers them as unknown.
bool is_high_speed_only(std::uint8_t opcode) {
  switch (opcode) {
    case kDivideBy5Off:
    case kDivideBy5On:
    case kThreePhaseOn:
    case kThreePhaseOff:
    case kAdaptiveOn:
    case kAdaptiveOff:
      return true;
    default:
      return false;
  }
}

std::uint32_t little_endian(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) |
         static_cast<std::uint32_t>(bytes[1]) << 8U;
}

}  // namespace

MpsseEngine::MpsseEngine(SpiTarget& target, bool high_speed, bool high_byte)
    : target_(target), high_speed_(high_speed), high_byte_(high_byte) {
  set_trace_clock(steady_clock_ns);
  show_target();
  // Nothing of it left buffered for a forked child to write again.
  if (trace_ != nullptr) trace_->flush();
}

MpsseEngine::~MpsseEngine() {
  if (trace_ == nullptr) return;
  catch_up();  // the wait after the last write
  trace_->release();
}

void MpsseEngine::set_trace_clock(Clock now_ns) {
  trace_clock_ = std::move(now_ns);
  clock_seen_ns_ = trace_clock_();
}

void MpsseEngine::leave_mpsse() { partial_.clear(); }

void MpsseEngine::feed(const std::uint8_t* bytes, std::size_t count) {
  if (trace_ != nullptr) catch_up();
  partial_.insert(partial_.end(), bytes, bytes + count);
  std::size_t at = 0;
  for (;;) {
    const std::size_t length =
        command_length(partial_.data() + at, partial_.size() - at);
    if (length == 0) break;
    execute(partial_.data() + at, length);
    at += length;
  }
  partial_.erase(partial_.begin(),
                 partial_.begin() + static_cast<std::ptrdiff_t>(at));
  if (trace_ != nullptr) trace_->flush();
}

std::size_t MpsseEngine::command_length(const std::uint8_t* bytes,
                                        std::size_t count) const {
  if (count == 0) return 0;
  const std::uint8_t opcode = bytes[0];
  std::size_t length = 1;
  if ((opcode & 0x80) == 0) {
    const bool writes = (opcode & (kWriteDo | kWriteTms)) != 0;
    if ((opcode & kBitMode) != 0 || (opcode & kWriteTms) != 0) {
      length = writes ? 3 : 2;
    } else if ((opcode & (kWriteDo | kReadDi)) != 0) {
      if (count < 3) return 0;
      length = 3 + (writes ? little_endian(bytes + 1) + 1U : 0U);
    }
  } else if (opcode == kSetLowByte || (opcode == kSetHighByte && high_byte_) ||
             opcode == kClockDivisor) {
    length = 3;
  }
  return count >= length ? length : 0;
}

void MpsseEngine::execute(const std::uint8_t* command, std::size_t length) {
  const std::uint8_t opcode = command[0];
  if (is_shift(opcode)) return shift(command, length);
  if ((opcode & 0x80) == 0) {
    ++unmodelled_;  // TMS and opcodes without DO or DI
    return;
  }
  // Without a high byte, 0x82 is one unknown byte: its value and direction
  // bytes are taken as the next commands.
  const bool no_such_byte =
      !high_byte_ && (opcode == kSetHighByte || opcode == kGetHighByte);
  if ((is_high_speed_only(opcode) && !high_speed_) || no_such_byte) {
    reply(kBadCommandReply);
    reply(opcode);
    return;
  }
  switch (opcode) {
    case kSetLowByte:
      return set_low(command[1], command[2]);
    case kGetLowByte:
      return reply(static_cast<std::uint8_t>(
          (low_value_ & low_direction_) |
          (di() && (low_direction_ & kDi) == 0 ? kDi : 0)));
    case kSetHighByte:
      high_value_ = command[1];
      high_direction_ = command[2];
      return;
    case kGetHighByte:
      return reply(static_cast<std::uint8_t>(high_value_ & high_direction_));
    case kLoopbackOn:
    case kLoopbackOff:
      loopback_ = opcode == kLoopbackOn;
      return;
    case kClockDivisor:
      divisor_ = static_cast<std::uint16_t>(little_endian(command + 1));
      return;
    case kSendImmediate:
      sent_.insert(sent_.end(), held_.begin(), held_.end());
      held_.clear();
      return;
    case kDivideBy5Off:
    case kDivideBy5On:
      divide_by_5_ = opcode == kDivideBy5On;
      return;
    case kThreePhaseOn:
    case kThreePhaseOff:
      three_phase_ = opcode == kThreePhaseOn;
      return;
    case kAdaptiveOn:
    case kAdaptiveOff:
      adaptive_ = opcode == kAdaptiveOn;
      return;
    case 0x88:  // wait on I/O high / low
    case 0x89:
      ++unmodelled_;
      return;
    default:
      reply(kBadCommandReply);
      reply(opcode);
  }
}

void MpsseEngine::shift(const std::uint8_t* command, std::size_t length) {
  const std::uint8_t opcode = command[0];
  const bool writes = (opcode & kWriteDo) != 0;
  const bool reads = (opcode & kReadDi) != 0;
  const bool lsb_first = (opcode & kLsbFirst) != 0;
  if ((low_direction_ & (kSk | kDo)) != (kSk | kDo) ||
      (low_direction_ & kDi) != 0)
    ++unmodelled_;  // shifting needs SK and DO out, DI in
  const bool bit_mode = (opcode & kBitMode) != 0;
  const std::size_t units = bit_mode ? 1 : little_endian(command + 1) + 1U;
  const std::uint32_t bits_per_unit = bit_mode ? command[1] + 1U : 8U;
  const std::uint8_t* data = command + (bit_mode ? 2 : 3);
  (void)length;
  for (std::size_t unit = 0; unit < units; ++unit) {
    const std::uint8_t out = writes ? data[unit] : 0;
    std::uint8_t in = 0;
    for (std::uint32_t bit = 0; bit < bits_per_unit; ++bit) {
      const unsigned byte = out;
      const bool out_bit =
          ((lsb_first ? byte >> bit : byte >> (7U - bit)) & 1U) != 0;
      const bool in_bit = clock_one_bit(opcode, writes && out_bit);
      in = lsb_first
               ? static_cast<std::uint8_t>(static_cast<unsigned>(in) >> 1U |
                                           (in_bit ? 0x80U : 0U))
               : static_cast<std::uint8_t>(static_cast<unsigned>(in) << 1U |
                                           (in_bit ? 1U : 0U));
    }
    if (reads) reply(in);
  }
  pass_half_periods(1);  // SK idles before the next command
}

// One SK period from the idle level and back. At each edge the sampling
// side (engine for DI, target for DO) looks first, then outputs change.
// A write on the return-to-idle edge puts its bit on DO before the period
// (for the first bit, when the command starts).
bool MpsseEngine::clock_one_bit(std::uint8_t opcode, bool out_bit) {
  const bool writes = (opcode & kWriteDo) != 0;
  const bool idle_high = (low_value_ & kSk) != 0;
  const bool write_falling = (opcode & kWriteOnFallingEdge) != 0;
  const bool read_falling = (opcode & kReadOnFallingEdge) != 0;
  const bool write_on_return = write_falling != idle_high;
  const bool read_on_return = read_falling != idle_high;
  bool sampled = false;
  if (writes && write_on_return) drive(kDo, out_bit);
  // First edge, away from idle.
  if (!read_on_return) sampled = di();
  pass_half_periods(1);
  drive(kSk, !idle_high);
  if (writes && !write_on_return) drive(kDo, out_bit);
  // Second edge, back to idle.
  if (read_on_return) sampled = di();
  pass_half_periods(1);
  drive(kSk, idle_high);
  return sampled;
}

void MpsseEngine::set_low(std::uint8_t value, std::uint8_t direction) {
  low_direction_ = direction;
  low_value_ = value;
  show_target();
  pass_half_periods(1);  // a chip select set before the first SK edge
}

void MpsseEngine::drive(std::uint8_t pin, bool level) {
  low_value_ =
      static_cast<std::uint8_t>(level ? low_value_ | pin : low_value_ & ~pin);
  show_target();
}

// Pins that are not outputs are pulled up.
void MpsseEngine::show_target() {
  const auto out = static_cast<std::uint8_t>((low_value_ & low_direction_) |
                                             ~low_direction_);
  target_.pins((out & kSk) != 0, (out & kDo) != 0, (out & kCs) != 0);
  if (trace_ != nullptr)
    trace_->levels({(out & kSk) != 0, (out & kDo) != 0, target_.data_in(),
                    (out & kCs) != 0});
}

bool MpsseEngine::di() const {
  return loopback_ ? (low_value_ & kDo) != 0 : target_.data_in();
}

void MpsseEngine::catch_up() {
  const std::uint64_t now = trace_clock_();
  if (now > clock_seen_ns_) trace_->advance_ps((now - clock_seen_ns_) * 1000U);
  clock_seen_ns_ = now;
}

void MpsseEngine::pass_half_periods(std::uint32_t count) {
  if (trace_ == nullptr) return;
  const std::uint64_t base = blocks::base_clock_hz(clock_base());
  // clock_hz() = base / (2 (1 + divisor)): a half period is (1 + divisor)
  // periods of the base clock.
  trace_->advance_ps(count * (1U + std::uint64_t{divisor_}) * 1000000000000U /
                     base);
}

std::uint32_t MpsseEngine::clock_hz() const {
  return blocks::spi_clock_hz(divisor_, clock_base());
}

}  // namespace vrx::ftdi::model
