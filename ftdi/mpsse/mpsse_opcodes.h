#pragma once
// MPSSE command bytes and the ADBUS pin map of every SPI transfer.
#include <cstdint>

namespace vrx::ftdi {

// Bits of a data-shifting opcode.
inline constexpr std::uint8_t kWriteOnFallingEdge = 0x01;
inline constexpr std::uint8_t kBitMode = 0x02;  // else whole bytes
inline constexpr std::uint8_t kReadOnFallingEdge = 0x04;
inline constexpr std::uint8_t kLsbFirst = 0x08;
inline constexpr std::uint8_t kWriteDo = 0x10;
inline constexpr std::uint8_t kReadDi = 0x20;
inline constexpr std::uint8_t kWriteTms = 0x40;

inline constexpr std::uint8_t kSetLowByte = 0x80;  // value, direction
inline constexpr std::uint8_t kGetLowByte = 0x81;
inline constexpr std::uint8_t kSetHighByte = 0x82;  // value, direction
inline constexpr std::uint8_t kGetHighByte = 0x83;
inline constexpr std::uint8_t kLoopbackOn = 0x84;
inline constexpr std::uint8_t kLoopbackOff = 0x85;
inline constexpr std::uint8_t kClockDivisor = 0x86;  // low, high
inline constexpr std::uint8_t kSendImmediate = 0x87;
inline constexpr std::uint8_t kDivideBy5Off = 0x8a;  // H series only
inline constexpr std::uint8_t kDivideBy5On = 0x8b;
inline constexpr std::uint8_t kThreePhaseOn = 0x8c;
inline constexpr std::uint8_t kThreePhaseOff = 0x8d;
inline constexpr std::uint8_t kAdaptiveOn = 0x96;
inline constexpr std::uint8_t kAdaptiveOff = 0x97;

// An unknown opcode is answered with this byte, then the opcode itself.
inline constexpr std::uint8_t kBadCommandReply = 0xfa;
// Unknown opcodes sent to realign the reply stream after MPSSE starts.
inline constexpr std::uint8_t kFirstSyncProbe = 0xaa;
inline constexpr std::uint8_t kSecondSyncProbe = 0xab;

// ADBUS: SK, DO, DI, CS (ADBUS3), then GPIOL1..4 on ADBUS4..7. Only DI is
// an input.
inline constexpr std::uint8_t kSk = 0x01;
inline constexpr std::uint8_t kDo = 0x02;
inline constexpr std::uint8_t kDi = 0x04;
inline constexpr std::uint8_t kCs = 0x08;
inline constexpr std::uint8_t kLowDirection = 0xfb;

// A transfer's chip select: 0 is ADBUS3, 1..4 are ADBUS4..7.
inline constexpr std::uint32_t kMaxChipSelectPin = 4;
constexpr std::uint8_t chip_select_bit(std::uint32_t pin) {
  return static_cast<std::uint8_t>(pin == 0 ? kCs : 0x10U << (pin - 1U));
}
static_assert(chip_select_bit(0) == 0x08 && chip_select_bit(4) == 0x80);

}  // namespace vrx::ftdi
