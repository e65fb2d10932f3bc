// The simulated FTCSPI's state file: saving one adapter changes its line
// alone and keeps every other byte; a file of another format is refused with
// its line.
#include "sim/state/state_format.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sim_test.h"

namespace vrxtest {
namespace {

using vrxsim::RegisterFile;

// Exercises StateText, which takes a whole state file as text: parse() reads it or names the line
// at fault, registers() looks up one adapter, and with() returns the text with that adapter's
// registers put in. Three tables of cases feed three parameterised tests: saving, reading and
// refusing. The register values come from this helper, which leaves all other registers zero, and
// line() turns them into text.
RegisterFile with_register(std::size_t address, std::uint8_t value) {
  RegisterFile file{};
  file[address] = value;
  return file;
}

// Writes the location as given, then a blank and two hex digits per register. The spelling of the
// location is the caller's, which lets the cases below try "@0401" or "@0X191".
std::string line(const char* location, const RegisterFile& file) {
  std::string text = location;
  char byte[8];
  for (const std::uint8_t value : file) {
    std::snprintf(byte, sizeof byte, " %02x", value);
    text += byte;
  }
  return text;
}

// These strings are built at start-up from top to bottom, so the case tables that join them must
// stay below.
const std::string kHeader = "vrx5120-sim-state 2";
const std::string kComment =
    "# simulated VRX5120 chips: @adapter location, registers 0x00..0x1f";
const std::string kZeros = line("@0x00000101", {});
const std::string kB3 = line("@0x00000101", with_register(1, 0xb3));
const std::string kOther = line("@0x00000999", with_register(0, 0x01));

struct SaveCase {
  const char* what;
  std::string before;
  RegisterFile registers;
  std::string after;
};

// Registers are saved for adapter 0x101. Saving zeros for an adapter without a line adds nothing.
// An existing line is replaced where it stands, and a missing final line end stays missing. A new
// line goes to the end, below a blank line there, and gets a line end before it if the last line
// had none.
const SaveCase kSaveCases[] = {
    {"no_file_and_all_zero_writes_nothing", "", {}, ""},
    {"no_file_gets_a_header", "", with_register(1, 0xb3),
     kHeader + "\n" + kComment + "\n" + kB3 + "\n"},
    {"blank_file_gets_a_header", "\n\n", with_register(1, 0xb3),
     kHeader + "\n" + kComment + "\n" + kB3 + "\n"},
    {"same_registers_same_text", kHeader + "\n#x\n" + kB3 + "\n",
     with_register(1, 0xb3), kHeader + "\n#x\n" + kB3 + "\n"},
    {"line_replaced_in_place", kHeader + "\n" + kZeros + "\n" + kOther,
     with_register(1, 0xb3), kHeader + "\n" + kB3 + "\n" + kOther},
    {"crlf_lines_kept", kHeader + "\r\n# c\r\n" + kZeros + "\r\n",
     with_register(1, 0xb3), kHeader + "\r\n# c\r\n" + kB3 + "\r\n"},
    {"appended_before_the_last_line_end", kHeader + "\n# c\n" + kOther + "\n\n",
     with_register(1, 0xb3),
     kHeader + "\n# c\n" + kOther + "\n\n" + kB3 + "\n"},
    {"appended_after_a_last_line_without_end", kHeader + "\n" + kOther,
     with_register(1, 0xb3), kHeader + "\n" + kOther + "\n" + kB3 + "\n"},
    {"all_zero_adapter_gets_no_line",
     kHeader + "\n" + kOther + "\n",
     {},
     kHeader + "\n" + kOther + "\n"},
};

class StateSave : public testing::TestWithParam<SaveCase> {};

TEST_P(StateSave, ChangesTheAdapterLineAlone) {
  const SaveCase& c = GetParam();
  vrxsim::StateText state;
  std::string error;
  ASSERT_TRUE(state.parse(c.before, "state", &error)) << error;
  EXPECT_EQ(state.with(0x101, c.registers), c.after);
  vrxsim::StateText again;
  ASSERT_TRUE(again.parse(c.after, "state", &error)) << error;
  // registers() comes back empty for an adapter without a line; zeros stand in for it, as in the
  // cases that write no line.
  EXPECT_EQ(again.registers(0x101).value_or(RegisterFile{}), c.registers);
}

INSTANTIATE_TEST_SUITE_P(Sim, StateSave, testing::ValuesIn(kSaveCases),
                         CaseName{});

// Read as the tool reads its tables: a byte order mark and blanks around
// words taken, numbers decimal unless they start with 0x.
struct ReadCase {
  const char* what;
  std::string text;
  std::uint32_t location;
};

// "@0401" is decimal 401, not octal 257, and 0x191 is 401 too, so the first two rows name the same
// adapter in two spellings.
const ReadCase kReadCases[] = {
    {"leading_zero_is_decimal",
     kHeader + "\n" + line("@0401", with_register(1, 0xb3)) + "\n", 401},
    {"hex_after_0x",
     kHeader + "\n" + line("@0X191", with_register(1, 0xb3)) + "\n", 0x191},
    {"byte_order_mark", "\xef\xbb\xbf" + kHeader + "\r\n" + kB3 + "\r\n",
     0x101},
    {"trailing_blanks", kHeader + " \t\n" + kB3 + " \n", 0x101},
};

class StateRead : public testing::TestWithParam<ReadCase> {};

// Saving the values already present must give back the text unchanged, down to the byte order
// mark, trailing blanks and the location's own spelling.
TEST_P(StateRead, FindsTheAdapter) {
  const ReadCase& c = GetParam();
  vrxsim::StateText state;
  std::string error;
  ASSERT_TRUE(state.parse(c.text, "state", &error)) << error;
  EXPECT_EQ(state.registers(c.location), with_register(1, 0xb3));
  // Kept byte for byte when another adapter is saved.
  EXPECT_EQ(state.with(c.location, with_register(1, 0xb3)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Sim, StateRead, testing::ValuesIn(kReadCases),
                         CaseName{});

struct RefusedCase {
  const char* what;
  std::string text;
  std::string error;
};

const RefusedCase kRefusedCases[] = {
    {"keyed_by_handle",
     "# vrx5120 simulated chip: @adapter location or device handle\n",
     "state:1: no 'vrx5120-sim-state 2' header"},
    {"other_version", "vrx5120-sim-state 3\n", "state:1: format version '3'"},
    {"handle_line", kHeader + "\n0x00000001 00\n",
     "state:2: '0x00000001' is not an adapter's @location"},
    {"bad_location", kHeader + "\n@0x1g 00\n",
     "state:2: bad adapter location '@0x1g'"},
    {"too_few", kHeader + "\n\n@0x101 00\n", "state:3: too few registers"},
    {"too_many", kHeader + "\n" + kB3 + " 00\n", "state:2: too many registers"},
    {"twice", kHeader + "\n" + kB3 + "\n" + kZeros + "\n",
     "state:3: a second line for adapter @0x00000101 (the first is line 2)"},
    {"nul_in_a_location",
     kHeader + "\n" + line("@0x101", {}).insert(6, std::string(1, '\0')) + "\n",
     "state:2: character 7 ('\\x00') is a NUL byte"},
    {"octal_digits_are_not_hex", kHeader + "\n" + line("@0x1g", {}) + "\n",
     "state:2: bad adapter location '@0x1g': character 5 ('g') is not a "
     "hexadecimal digit"},
};

class StateRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(StateRefused, NamesTheLine) {
  const RefusedCase& c = GetParam();
  vrxsim::StateText state;
  std::string error;
  EXPECT_FALSE(state.parse(c.text, "state", &error));
  // Compares just the start, so a case may give a message without its tail.
  EXPECT_EQ(error.substr(0, c.error.size()), c.error);
}

INSTANTIATE_TEST_SUITE_P(Sim, StateRefused, testing::ValuesIn(kRefusedCases),
                         CaseName{});

}  // namespace
}  // namespace vrxtest
