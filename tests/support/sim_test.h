#pragma once
// Fixture over the simulated chip: a fresh chip per test, helpers to read
// what went over the wire, and a final check that every fixed FTCSPI
// argument was the expected one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"

namespace vrxtest {

inline constexpr std::uint32_t kHandle = 0x1234abcd;

// One transfer as the chip saw it: command byte, then the data bytes.
using WireBytes = std::vector<std::uint8_t>;

inline std::vector<vrxsim_call> sim_calls() {
  std::vector<vrxsim_call> calls(vrxsim_call_count());
  for (std::uint32_t i = 0; i < calls.size(); ++i)
    vrxsim_get_call(i, &calls[i]);
  return calls;
}

inline WireBytes wire_bytes(const vrxsim_call& call) {
  WireBytes bytes{call.control_byte};
  // Byte by byte: GCC 12 sees a false out-of-bounds in a range insert here.
  if (call.kind == VRXSIM_WRITE)
    for (std::uint32_t i = 0; i < call.data_bytes && i < VRXSIM_MAX_DATA; ++i)
      bytes.push_back(call.data[i]);
  return bytes;
}

inline std::vector<WireBytes> sim_wire() {
  std::vector<WireBytes> wire;
  for (const vrxsim_call& call : sim_calls()) wire.push_back(wire_bytes(call));
  return wire;
}

// Names a parameterised case by its `what` member.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.what;
  }
};

// The library's tests call on kHandle without opening an adapter: they opt
// out of strict handles.
class SimTest : public testing::Test {
 protected:
  void SetUp() override {
    vrxsim_reset();
    vrxsim_strict_handles(0);
  }
  void TearDown() override {
    EXPECT_EQ(vrxsim_deviation_count(), 0u) << vrxsim_last_deviation();
  }
};

}  // namespace vrxtest
