#pragma once
// The simulated chip's control API, bound by name from the FTCSPI library the
// VRX5120 library loaded. A vendor FTCSPI has none of it: then there is no
// SimControl and the tool does no state handling.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "sim/vrx5120_sim.h"

namespace vrxtool {

using RegisterFile = std::array<std::uint8_t, VRXSIM_REGISTERS>;

class SimControl {
 public:
  // nullopt unless every control function is found.
  static std::optional<SimControl> bind(const DynamicLibrary& library);

  void reset() const { reset_(); }
  RegisterFile registers(std::uint32_t handle) const;
  void set_registers(std::uint32_t handle, const RegisterFile& file) const;
  void fail_call(std::uint32_t nth, std::uint32_t status) const {
    fail_call_(nth, status);
  }
  std::vector<vrxsim_call> calls() const;
  // Every later FTCSPI call blocks for good: the registers stay what was
  // sent, for saving them while the run is being interrupted.
  void halt() const { halt_(); }

 private:
  decltype(&::vrxsim_reset) reset_ = nullptr;
  decltype(&::vrxsim_call_count) call_count_ = nullptr;
  decltype(&::vrxsim_get_call) get_call_ = nullptr;
  decltype(&::vrxsim_get_registers) get_registers_ = nullptr;
  decltype(&::vrxsim_set_registers) set_registers_ = nullptr;
  decltype(&::vrxsim_fail_call) fail_call_ = nullptr;
  decltype(&::vrxsim_halt) halt_ = nullptr;
};

// The bytes of one call as they went over the wire: command byte first.
std::vector<std::uint8_t> wire_bytes(const vrxsim_call& call);
// One line per call: "write 0x01 0xb3", "read 0x82 -> 0x00", with
// " (status N)" for a call that failed.
std::string describe_call(const vrxsim_call& call);

}  // namespace vrxtool
