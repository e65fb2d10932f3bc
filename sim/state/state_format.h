#pragma once
// The state file of the simulated FTCSPI (VRXSIM_STATE): a header line with
// the format version, then one line per adapter, its location and its 32
// registers from 0x00:
//   vrx5120-sim-state 2
//   # any comment
//   @0x00000101 00 b3 00 ...
// Blank lines and lines starting with '#' are comments. Saving one adapter
// replaces its line (or appends one) and keeps every other line as it is.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/vrx5120_sim.h"

namespace vrxsim {

using RegisterFile = std::array<std::uint8_t, VRXSIM_REGISTERS>;

inline constexpr const char* kStateHeader = "vrx5120-sim-state 2";
inline constexpr const char* kStateComment =
    "# simulated VRX5120 chips: @adapter location, registers 0x00..0x1f";

class StateText {
 public:
  // Parses text; false with "NAME:LINE: why" in *error when it is not a
  // state file of this format and version.
  bool parse(const std::string& text, const std::string& name,
             std::string* error);
  // The registers of the adapter at location, if the file has them.
  std::optional<RegisterFile> registers(std::uint32_t location) const;
  // The whole text with the adapter's registers set to file: the text as it
  // was when nothing changes (an adapter with no line and all registers 0
  // gets none).
  std::string with(std::uint32_t location, const RegisterFile& file) const;

 private:
  bool has_header_ = false;         // false: empty or blank, no adapter yet
  std::vector<std::string> lines_;  // as read, '\r' kept, without '\n'
  std::map<std::uint32_t, std::size_t> adapter_lines_;  // location -> line
  std::map<std::uint32_t, RegisterFile> registers_;
};

// "@0x00000101 00 b3 ...", no line end.
std::string adapter_line(std::uint32_t location, const RegisterFile& file);
// Reads such a line; false with why in *error.
bool parse_adapter_line(std::string_view line, std::uint32_t* location,
                        RegisterFile* file, std::string* error);

}  // namespace vrxsim
