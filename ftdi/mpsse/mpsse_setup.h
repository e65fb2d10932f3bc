#pragma once
// The MPSSE bytes of an adapter's SPI set-up, with no I/O. The order of the
// USB steps around them is the adapter's (adapter.cpp).
#include <array>
#include <cstdint>
#include <vector>

#include "ftdi/mpsse/mpsse_transfer.h"

namespace vrx::ftdi {

// Full speed: FT2232C/D, SK from 12 MHz. High speed: FT2232H, FT232H, whose
// 60 MHz clock is divided by 5 to give the same 12 MHz. The FT4232H is high
// speed too but has no high byte: it refuses 0x82 and 0x83.
enum class ChipKind { kFullSpeed, kHighSpeed, kHighSpeedNoHighByte };

constexpr bool is_high_speed(ChipKind chip) {
  return chip != ChipKind::kFullSpeed;
}

inline constexpr std::uint8_t kLatencyTimerMs = 16;
inline constexpr std::uint32_t kSyncTimeoutMs = 5000;
inline constexpr std::uint32_t kReplyTimeoutMs = 5000;
inline constexpr std::uint32_t kSettleAfterSyncMs = 20;
inline constexpr std::uint32_t kSettleAfterSetupMs = 30;
inline constexpr std::uint32_t kHighPinPollSleepMs = 5;

// The set-up's commands, once MPSSE runs, in one USB write: on high-speed
// chips divide-by-5 on (the 12 MHz base that ftcspi_get_clock reports),
// adaptive and 3-phase clocking off; then all ADBUS low (so CS is
// asserted until the first transfer), ACBUS outputs driven high (on chips
// with a high byte), the clock divisor, loopback off. The engine runs them
// one after the other from its buffer, as it would from separate writes.
Bytes set_up_commands(ChipKind chip, std::uint16_t divisor);
PinState pins_after_setup(ChipKind chip);

// A sync probe: the unknown opcode, then send-immediate so that its answer
// comes at once rather than when the latency timer runs out.
Bytes sync_probe(std::uint8_t probe);
// Whether replies (the length of one answer) are the engine's answer to it.
bool is_bad_command_echo(const Bytes& replies, std::uint8_t probe);
inline constexpr std::size_t kBadCommandEchoBytes = 2;

// At the close, before MPSSE is left: ADBUS at the levels given (CS
// released), as the last transfer left it or, before any, CS (ADBUS3)
// high.
Bytes release_pins(std::uint8_t low_levels);

// After every command that has a reply: an unknown opcode whose answer
// must come right after the reply, and send-immediate. Bytes that came
// before the reply (a stray byte, a late answer) move the answer out of
// its place, and the reply is not taken.
inline constexpr std::uint8_t kReplyCheckProbe = 0xab;
void append_reply_check(Bytes& out);
inline constexpr std::size_t kReplyCheckBytes = 2;
// Whether the reply check's answer follows `reply` bytes of received.
bool reply_check_follows(const Bytes& received, std::size_t reply);

}  // namespace vrx::ftdi
