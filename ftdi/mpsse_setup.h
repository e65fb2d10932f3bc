#pragma once
// The MPSSE bytes of an adapter's SPI set-up, with no I/O. The order of the
// USB steps around them is the adapter's (adapter.cpp).
#include <array>
#include <cstdint>
#include <vector>

#include "ftdi/mpsse_transfer.h"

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

// High-speed chips only, each its own write, once MPSSE runs: the 12 MHz
// base that ftcspi_get_clock reports, no adaptive or 3-phase clocking.
std::vector<Bytes> high_speed_clock_setup();

// After synchronisation, each its own write: all ADBUS low (so CS is
// asserted until the first transfer), ACBUS outputs driven high (on chips
// with a high byte), the clock divisor, loopback off.
std::vector<Bytes> pin_and_clock_setup(ChipKind chip, std::uint16_t divisor);
PinState pins_after_setup(ChipKind chip);

// A sync probe: the unknown opcode, then send-immediate so that its answer
// comes at once rather than when the latency timer runs out.
Bytes sync_probe(std::uint8_t probe);
// Whether replies (the length of one answer) are the engine's answer to it.
bool is_bad_command_echo(const Bytes& replies, std::uint8_t probe);
inline constexpr std::size_t kBadCommandEchoBytes = 2;

// SK frequency for a divisor, from the 12 MHz base.
std::uint32_t clock_hz(std::uint32_t divisor);

}  // namespace vrx::ftdi
