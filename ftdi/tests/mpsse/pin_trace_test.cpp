// The engine model's VCD trace (VRX5120_TRACE, set for this program by
// CTest): edges at the SK clock that the divisor sets, the owner's waits
// between writes, one engine at a time on one time line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ftdi/model/mpsse_engine.h"
#include "ftdi/model/spi_target.h"
#include "ftdi/mpsse/mpsse_opcodes.h"

namespace vrx::ftdi::test {
namespace {

using model::MpsseEngine;
using model::SpiTarget;
using Bytes = std::vector<std::uint8_t>;

struct Change {
  std::uint64_t ns;
  char signal;  // k SK, o DO, i DI, c CS
  bool level;
};

std::vector<Change> read_trace() {
  std::ifstream in(std::getenv("VRX5120_TRACE"));
  std::vector<Change> changes;
  std::uint64_t now = 0;
  bool definitions = true;
  std::string line;
  while (std::getline(in, line)) {
    if (definitions) {
      definitions = line != "$enddefinitions $end";
      continue;
    }
    if (line.size() > 1 && line[0] == '#') {
      now = std::stoull(line.substr(1));
    } else if (line.size() == 2 && (line[0] == '0' || line[0] == '1')) {
      changes.push_back({now, line[1], line[0] == '1'});
    }
  }
  return changes;
}

std::vector<std::uint64_t> edges(const std::vector<Change>& changes,
                                 char signal, bool level) {
  std::vector<std::uint64_t> at;
  for (const Change& c : changes)
    if (c.signal == signal && c.level == level) at.push_back(c.ns);
  return at;
}

void feed(MpsseEngine& engine, const Bytes& bytes) {
  engine.feed(bytes.data(), bytes.size());
}

// CS low, one byte out MSB first on the falling edge, CS high.
const Bytes kFrame = {kSetLowByte, 0x00, kLowDirection, 0x11, 0x00,
                      0x00,        0xa5, kSetLowByte,   kCs,  kLowDirection};

struct ClockCase {
  const char* chip;
  bool high_speed;
  Bytes clock_setup;
  std::uint64_t period_ps;
};

TEST(PinTrace, EdgesAtTheClockSetWaitsAsTheOwnersClockSaysOneEngineAtATime) {
  const std::vector<ClockCase> cases = {
      {"FT2232D, divisor 5: 1 MHz", false, {kClockDivisor, 5, 0}, 1000000},
      {"FT2232D, divisor 0: 6 MHz", false, {kClockDivisor, 0, 0}, 166667},
      {"FT2232H, divide-by-5 off, divisor 1: 15 MHz",
       true,
       {kDivideBy5Off, kClockDivisor, 1, 0},
       66667},
      {"FT2232H, divisor 59: 100 kHz", true, {kClockDivisor, 59, 0}, 10000000},
  };
  std::uint64_t owner_ns = 0;
  std::uint64_t traced_until = 0;
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.chip);
    std::uint64_t frame_end = 0;
    {
      SpiTarget target;
      MpsseEngine engine(target, c.high_speed);  // the first one opens it
      const std::size_t before = read_trace().size();
      engine.set_trace_clock([&owner_ns] { return owner_ns; });
      // Another engine meanwhile is not traced, and does not end the trace.
      {
        SpiTarget other_target;
        MpsseEngine other(other_target, false);
        feed(other, {kSetLowByte, 0x00, kLowDirection});
      }
      feed(engine, {kSetLowByte, kCs, kLowDirection});
      feed(engine, c.clock_setup);
      feed(engine, kFrame);
      owner_ns += 7000000;  // 7 ms pass before the next write
      feed(engine, kFrame);
      ASSERT_EQ(target.frames(), (std::vector<Bytes>{{0xa5}, {0xa5}}));
      const std::vector<Change> all = read_trace();
      const std::vector<Change> changes(
          all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      ASSERT_FALSE(changes.empty());
      EXPECT_GE(changes.front().ns, traced_until) << "one time line";
      // The levels at power-up (all pulled up) come first.
      const auto cs_low = edges(changes, 'c', false);
      ASSERT_EQ(cs_low.size(), 2U);
      const auto in_frames = [&](char signal, bool level) {
        std::vector<std::uint64_t> at;
        for (const std::uint64_t ns : edges(changes, signal, level))
          if (ns > cs_low[0]) at.push_back(ns);
        return at;
      };
      const auto cs_high = in_frames('c', true);
      const auto rising = in_frames('k', true);
      ASSERT_EQ(cs_high.size(), 2U);
      ASSERT_EQ(rising.size(), 16U);
      // Within a frame the SK period is the clock's, to the nanosecond the
      // file keeps.
      for (std::size_t i = 1; i < 8; ++i)
        EXPECT_NEAR(static_cast<double>(rising[i] - rising[i - 1]),
                    static_cast<double>(c.period_ps) / 1000.0, 1.0)
            << "edge " << i;
      EXPECT_LT(cs_low[0], rising[0]);
      EXPECT_GT(cs_high[0], rising[7]);
      // The owner's 7 ms lie between the two frames.
      EXPECT_GE(cs_low[1] - cs_high[0], 7000000U);
      frame_end = cs_high[1];
    }
    traced_until = frame_end;
  }
}

}  // namespace
}  // namespace vrx::ftdi::test
