#pragma once
// What the exports send over USB today, byte for byte, as data: the tests
// over the engine model and those over the emulated USB check the same
// tables.
#include <cstdint>
#include <ostream>
#include <vector>

#include "ftdi/model/model_bus.h"

namespace vrx::ftdi::test {

using Bytes = std::vector<std::uint8_t>;
using Kind = model::UsbOperation::Kind;

// One ftcspi_write of the library's: the command byte, its data bytes and
// the one USB write they become.
struct WriteCase {
  const char* what;
  std::uint8_t command;
  Bytes data;
  Bytes usb;
};

// By name: gtest's byte dump would read the padding.
inline void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

// High byte as left by the set-up, CS asserted, the command through the
// 8-bit command, data bytes before the last through the byte command, the
// last through the 8-bit command, CS released. No send-immediate, no reply.
inline const std::vector<WriteCase>& one_write_cases() {
  static const std::vector<WriteCase> cases = {
      {"one",
       0x01,
       {0xb3},
       {0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x01, 0x13, 0x07, 0xb3,
        0x80, 0x0a, 0xfb}},
      {"two",
       0x28,
       {0xbe, 0xef},
       {0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x28, 0x11, 0x00, 0x00,
        0xbe, 0x13, 0x07, 0xef, 0x80, 0x0a, 0xfb}},
      {"three", 0x4b, {0x96, 0x55, 0xa5}, {0x82, 0x0f, 0x0f, 0x80, 0x02,
                                           0xfb, 0x13, 0x07, 0x4b, 0x11,
                                           0x01, 0x00, 0x96, 0x55, 0x13,
                                           0x07, 0xa5, 0x80, 0x0a, 0xfb}},
      {"four",
       0x66,
       {0x12, 0x34, 0x56, 0x78},
       {0x82, 0x0f, 0x0f, 0x80, 0x02, 0xfb, 0x13, 0x07, 0x66, 0x11, 0x02,
        0x00, 0x12, 0x34, 0x56, 0x13, 0x07, 0x78, 0x80, 0x0a, 0xfb}}};
  return cases;
}

// One ftcspi_read of register 0x1b: CS asserted, the command, 8 bits in on
// the falling edge, CS released, send immediate (FTCSPI's bytes); then the
// reply check: 0xab, whose answer fa ab must follow the reply, and send
// immediate.
inline constexpr std::uint8_t kReadCommand = 0x9b;
inline const Bytes& one_read_usb() {
  static const Bytes bytes = {0x80, 0x02, 0xfb, 0x13, 0x07, 0x9b, 0x27,
                              0x07, 0x80, 0x0a, 0xfb, 0x87, 0xab, 0x87};
  return bytes;
}
// A reply as it comes: the data, then the reply check's answer.
inline Bytes checked_reply(Bytes data) {
  data.insert(data.end(), {0xfa, 0xab});
  return data;
}

// One USB operation of the set-up.
struct Step {
  Kind kind;
  Bytes bytes;
};

inline bool operator==(const Step& a, const Step& b) {
  return a.kind == b.kind && a.bytes == b.bytes;
}

inline void PrintTo(const Step& step, std::ostream* os) {
  *os << "{" << step.kind << ":";
  for (std::uint8_t b : step.bytes) *os << " " << std::hex << int{b};
  *os << "}";
}

// Reset (it drops both of the chip's buffers), latency timer 16 ms, bit
// mode reset then MPSSE, a purge of replies, the bad-command echoes of
// 0xaa and 0xab (each sent on at once by the 0x87 after it), then the
// set-up commands in one write; then a purge of replies.
inline std::vector<Step> set_up_steps(const Bytes& commands) {
  return {{Kind::kReset, {}},
          {Kind::kLatency, {16}},
          {Kind::kBitMode, {0x00, 0x00}},
          {Kind::kBitMode, {0x00, 0x02}},
          {Kind::kFlush, {}},
          {Kind::kWrite, {0xaa, 0x87}},
          {Kind::kRead, {0xfa, 0xaa}},
          {Kind::kWrite, {0xab, 0x87}},
          {Kind::kRead, {0xfa, 0xab}},
          {Kind::kWrite, commands},
          {Kind::kFlush, {}}};
}

// A full-speed chip's set-up at divisor 5 (1 MHz): ADBUS all low, ACBUS
// outputs high, the divisor, loopback off.
inline std::vector<Step> full_speed_set_up() {
  return set_up_steps(
      {0x80, 0x00, 0xfb, 0x82, 0x0f, 0x0f, 0x86, 0x05, 0x00, 0x85});
}

// An H-series chip's: divide-by-5 on, adaptive clocking off, three-phase
// clocking off first.
inline std::vector<Step> high_speed_set_up() {
  return set_up_steps({0x8b, 0x97, 0x8d, 0x80, 0x00, 0xfb, 0x82, 0xff, 0xff,
                       0x86, 0x05, 0x00, 0x85});
}

// The FT4232H's: the H series' set-up without the high byte, which it has
// not.
inline std::vector<Step> no_high_byte_set_up() {
  return set_up_steps(
      {0x8b, 0x97, 0x8d, 0x80, 0x00, 0xfb, 0x86, 0x05, 0x00, 0x85});
}

// The USB writes alone of a set-up.
inline std::vector<Bytes> writes_of(const std::vector<Step>& steps) {
  std::vector<Bytes> out;
  for (const Step& step : steps)
    if (step.kind == Kind::kWrite) out.push_back(step.bytes);
  return out;
}

// A write case on the FT4232H: the same without the leading high byte.
inline Bytes without_high_byte(const Bytes& usb) {
  return usb.size() >= 3 && usb[0] == 0x82 ? Bytes(usb.begin() + 3, usb.end())
                                           : usb;
}

}  // namespace vrx::ftdi::test
