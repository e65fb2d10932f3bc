/*
 * Turns successive pin levels into edges, and edges into bytes and register accesses. Each call of
 * pins is compared with the one before: a CS change opens or closes a frame, and SK edges inside a
 * frame shift bits in or out. The eighth rising edge hands a byte to take_byte, which may load a
 * reply for the falling edges that follow.
 */
#include "ftdi/model/spi_target.h"

namespace vrx::ftdi::model {

namespace {
constexpr std::uint8_t kReadFlag = 0x80;
constexpr std::uint8_t kAddressMask = 0x1f;
}  // namespace

void SpiTarget::pins(bool sk, bool data_out, bool chip_select) {
  // CS comes before SK, so if both change in one call, the clock edge is judged by the new CS
  // level.
  if (chip_select != chip_select_) {
    if (sk) ++faults_;  // mode 0: CS only changes with SK low
    chip_select_ = chip_select;
    if (chip_select) {
      end_frame();
    } else {
      begin_frame();
    }
  }
  if (sk != sk_) {
    sk_ = sk;
    if (!chip_select_) {
      if (sk) {
        rising_edge(data_out);
      } else {
        falling_edge();
      }
    }
  }
}

void SpiTarget::begin_frame() {
  frame_.clear();
  shift_in_ = 0;
  bits_in_ = 0;
  reply_bits_ = 0;
  data_in_ = false;
}

void SpiTarget::end_frame() {
  if (bits_in_ != 0) ++faults_;
  frames_.push_back(frame_);
}

void SpiTarget::rising_edge(bool data_out) {
  shift_in_ = static_cast<std::uint8_t>(static_cast<unsigned>(shift_in_) << 1U |
                                        (data_out ? 1U : 0U));
  if (++bits_in_ < 8) return;
  bits_in_ = 0;
  take_byte(shift_in_);
}

void SpiTarget::falling_edge() {
  if (reply_bits_ == 0) {
    data_in_ = false;
    return;
  }
  // Counting down first sends bit 7 first, on the falling edge that ends the command byte.
  --reply_bits_;
  data_in_ = (static_cast<unsigned>(reply_) >> reply_bits_ & 1U) != 0;
}

void SpiTarget::take_byte(std::uint8_t byte) {
  frame_.push_back(byte);
  const std::uint8_t command = frame_.front();
  if (frame_.size() == 1) {
    if ((command & kReadFlag) != 0) {
      reply_ = registers_[command & kAddressMask];
      reply_bits_ = 8;
    }
    return;
  }
  if ((command & kReadFlag) != 0) return;
  // The first data byte has index 0. Command 0x01 with three data bytes writes registers 0x01,
  // 0x00 and 0x1f.
  const auto data_index = static_cast<std::uint32_t>(frame_.size() - 2);
  registers_[(command - data_index) & kAddressMask] = byte;
}

}  // namespace vrx::ftdi::model
