// vrx5120 doctor as a child of the emulator, on our libFTCSPI.so over the
// real libusb and libftdi1: the emulated adapters in sysfs, then each
// check through FTCSPI, and the failures it names with their exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/tests/child_process.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

// A write to the register sends this number as its command byte, while a read would send 0x87, the
// same with the top bit set. The output expected in WriteTestRestoresTheRegister spells it out as
// 0x07, so the two change together.
constexpr std::uint8_t kWriteTestRegister = 0x07;  // PHINCO's bits 7..0

// One run of doctor against an adapter of this chip at port 4, which sysfs shows as 1-4. The setup
// may be null, and the run then meets the adapter as plugged.
struct DoctorCase {
  const char* name;
  ChipType chip;
  std::vector<std::string> arguments;
  // Done with the adapter plugged in, before doctor runs.
  std::function<void(EmulatedUsb&)> setup;
  int exit_status;
  // Being a prefix, it may stop before text the test does not pin, as "Dual RS232 A@" does;
  // whatever follows goes unchecked.
  const char* line;  // a line of the output that starts so
};

// Steps from line start to line start, so the text in the middle of a line does not count. In
// "a\nFAILED x" it compares at 0, then at 2. A last line without a newline is still compared, and
// empty output gives false.
bool has_line_starting(const std::string& text, const std::string& start) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (text.compare(at, start.size(), start) == 0) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

// Doctor's read-back then gets the same value from every address; 0xff gives the case where no
// chip answers.
void fill_registers(EmulatedUsb& usb, std::uint8_t value) {
  usb.with_adapter(0, [value](EmulatedAdapter& adapter) {
    adapter.channel(0).target().registers().fill(value);
  });
}

const std::vector<DoctorCase>& doctor_cases() {
  static const std::vector<DoctorCase> cases = {
      {"fresh_chip",
       ChipType::kFt2232D,
       {},
       nullptr,
       0,
       "note read-back: every register reads 0x00: unclear"},
      {"sysfs_listing",
       ChipType::kFt2232H,
       {"--device", "#0"},
       nullptr,
       0,
       "    1-4  0403:6010 FT2232H  serial FT000001  \"Dual RS232-HS\"  "
       "channels A (0x1400001) B (0x1400002)"},
      {"no_chip_answers",
       ChipType::kFt232H,
       {},
       [](EmulatedUsb& usb) { fill_registers(usb, 0xff); },
       20,
       "FAILED read-back: every register reads 0xFF: no chip answers"},
      {"channel_b",
       ChipType::kFt4232H,
       {"--device", "#1"},
       nullptr,
       0,
       "ok listing: FTCSPI lists 2 adapters; checking Quad RS232-HS B@"},
      {"initialisation_fails",
       ChipType::kFt2232D,
       {},
       [](EmulatedUsb& usb) { usb.unplug_at_write(0, 1); },
       17,
       "FAILED open and initialise: initialising adapter Dual RS232 A@"},
      {"two_adapters",
       ChipType::kFt2232D,
       {},
       [](EmulatedUsb& usb) {
         // The second adapter has a port and serial number of its own, so doctor, run without
         // --device, finds two and must ask which is meant.
         usb.plug(adapter_on(ChipType::kFt2232D, {5}, "FT000002"));
       },
       2,
       "to do: name the adapter to check with --device"},
      {"no_adapter_of_that_name",
       ChipType::kFt2232H,
       {"--device", "Quad RS232-HS A"},
       nullptr,
       6,
       "to do: name one that vrx5120 devices lists"},
      {"read_back_fails",
       ChipType::kFt4232H,
       {},
       [](EmulatedUsb& usb) { usb.unplug_at_write(0, 4); },
       19,
       "FAILED read-back: "},
      {"unplugged",
       ChipType::kFt2232D,
       {},
       [](EmulatedUsb& usb) { usb.unplug(0); },
       10,
       "FAILED USB bus: no adapter with FTDI's IDs"},
  };
  return cases;
}

// The TEST_F tests below share this fixture for its helpers but have no parameter, so they must
// not call GetParam().
class Doctor : public EmulatedUsbTest,
               public testing::WithParamInterface<DoctorCase> {
 protected:
  // Waits for the tool to end. A run killed by run_child's timeout gives exit status -1, which no
  // case expects, so a hang shows up as a failure.
  ChildResult doctor(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TOOL_PATH, "--ftcspi", FTDI_FTCSPI_PATH,
                                     "doctor"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_child(argv);
  }
  std::string shown(const ChildResult& r) {
    return "exit " + std::to_string(r.exit_status) + "\nstdout:\n" + r.out +
           "\nstderr:\n" + r.err;
  }
};

TEST_P(Doctor, Case) {
  const DoctorCase& c = GetParam();
  usb_->plug(adapter_on(c.chip, {4}));
  // Comes after the plug because the setups act on adapter 0. The write they name picks the check
  // that fails: the set-up makes three USB writes, so unplug_at_write(0, 1) breaks the
  // initialising (17) and unplug_at_write(0, 4) the first write after it, in the read-back (19).
  if (c.setup) c.setup(*usb_);
  const ChildResult r = doctor(c.arguments);
  EXPECT_EQ(r.exit_status, c.exit_status) << shown(r);
  EXPECT_TRUE(has_line_starting(r.out, c.line)) << c.line << "\n" << shown(r);
}

INSTANTIATE_TEST_SUITE_P(Emulated, Doctor, testing::ValuesIn(doctor_cases()),
                         [](const testing::TestParamInfo<DoctorCase>& param) {
                           // This becomes the end of the test's name, as in
                           // Emulated/Doctor.Case/fresh_chip, so names must be unique and hold
                           // only letters, digits and underscores.
                           return std::string(param.param.name);
                         });

// The write test sends the complement, reads it back and sends the value
// before again; only then does doctor pass.
TEST_F(Doctor, WriteTestRestoresTheRegister) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {4}));
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    // The complement of 0x5a is 0xa5, the value doctor should write first. A fresh register reads
    // 0x00, so ending on 0x5a shows that the old value was put back and not a default.
    adapter.channel(0).target().registers()[kWriteTestRegister] = 0x5a;
    adapter.channel(0).target().registers()[0x01] = 0xb3;
  });
  const ChildResult r = doctor({"--write-test"});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  EXPECT_TRUE(has_line_starting(
      r.out,
      "ok write test: register 0x07: wrote 0xa5, read 0xa5, then 0x5a "
      "restored"))
      << shown(r);
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    const auto& frames = adapter.channel(0).target().frames();
    std::vector<std::vector<std::uint8_t>> writes;
    // The frames include doctor's reads, whose command byte has the top bit set; comparing with
    // 0x07 leaves only the writes to this register. Comparing the whole list then fails on a third
    // write or on the two in the wrong order.
    for (const auto& frame : frames)
      if (!frame.empty() && frame[0] == kWriteTestRegister)
        writes.push_back(frame);
    const std::vector<std::vector<std::uint8_t>> expected = {{0x07, 0xa5},
                                                             {0x07, 0x5a}};
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(adapter.channel(0).target().registers()[kWriteTestRegister],
              0x5a);
  });
}

// Without --write-test nothing but reads reaches the chip.
TEST_F(Doctor, WritesNothingWithoutWriteTest) {
  usb_->plug(adapter_on(ChipType::kFt232H, {4}));
  const ChildResult r = doctor({"--json"});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  // A read's command byte is 0x80 | address, so 0x87 passes and 0x07 fails. An empty frame fails
  // as well, before its first byte is looked at.
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    for (const auto& frame : adapter.channel(0).target().frames())
      EXPECT_TRUE(!frame.empty() && (frame[0] & 0x80) != 0)
          << "a write frame, command byte " << int(frame[0]);
  });
  EXPECT_NE(r.out.find("\"result\": \"passed\""), std::string::npos)
      << shown(r);
}

// Another program (here the test) has the adapter open.
TEST_F(Doctor, AdapterInUse) {
  usb_->plug(adapter_on(ChipType::kFt2232D, {4}));
  // The open takes channel A from the serial driver and holds it while the child runs, so doctor
  // fails at its own open with 16.
  ASSERT_NO_FATAL_FAILURE(OpenFirst());
  const ChildResult r = doctor({});
  EXPECT_EQ(r.exit_status, 16) << shown(r);
  EXPECT_TRUE(has_line_starting(r.out, "FAILED open and initialise: "))
      << shown(r);
}

// Access as an unprivileged user (CI runs as root, who may open any node):
// doctor run through setpriv as nobody, on the emulator's sysfs and device
// nodes, with udev rules and /etc/group of the test's own under
// VRX5120_SYSTEM_ROOT (sys and dev link to the emulator's test bed).
struct AccessCase {
  const char* name;
  bool rule;
  // The whole of the test's etc/group: what the system says of nobody, while groups is what the
  // process really has. In log_out_needed they differ: nobody is listed in group 46 but runs
  // without it.
  const char* group_line;
  const char* groups;  // setpriv's supplementary groups, "" for none
  int exit_status;
  const char* line;
};

class DoctorAccess : public EmulatedUsbTest,
                     public testing::WithParamInterface<AccessCase> {};

TEST_P(DoctorAccess, AsNobody) {
  if (geteuid() != 0) GTEST_SKIP() << "setpriv needs root";
  const AccessCase& c = GetParam();
  usb_->plug(adapter_on(ChipType::kFt2232D, {4}));
  namespace fs = std::filesystem;
  // umockdev sets this in the test's environment; it names the folder that holds the emulated sys
  // and dev.
  const char* bed = std::getenv("UMOCKDEV_DIR");
  ASSERT_NE(bed, nullptr);
  // The test bed readable by all, its nodes as they are (root's, 0644).
  ASSERT_EQ(chmod(bed, 0755), 0);
  char root_template[] = "/tmp/vrx5120-doctor-root-XXXXXX";
  ASSERT_NE(mkdtemp(root_template), nullptr);
  const fs::path root = root_template;
  // mkdtemp makes the folder with mode 0700, which nobody could not enter.
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  fs::create_directory_symlink(fs::path(bed) / "sys", root / "sys");
  fs::create_directory_symlink(fs::path(bed) / "dev", root / "dev");
  fs::create_directory_symlink("/proc", root / "proc");
  fs::create_directories(root / "etc" / "udev" / "rules.d");
  // The temporary stream closes at the end of this statement, so the line is on file before doctor
  // reads it.
  std::ofstream(root / "etc" / "group") << c.group_line << "\n";
  if (c.rule)
    fs::copy_file(RULES_PATH,
                  root / "etc" / "udev" / "rules.d" / "60-vrx5120-ftdi.rules");
  // Gives etc itself 0777 without 0020 and 0002, that is 0755, whatever the umask was.
  fs::permissions(root / "etc", fs::perms::all & ~fs::perms::group_write &
                                    ~fs::perms::others_write);
  std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=65534"};
  // setpriv wants the supplementary groups settled when the group ID changes. Clearing them keeps
  // root's from reaching doctor; "46" becomes --groups=46, as if nobody had logged in again.
  argv.push_back(std::string(c.groups).empty()
                     ? "--clear-groups"
                     : std::string("--groups=") + c.groups);
  // setpriv replaces itself with the command after its options, so the exit status collected is
  // doctor's.
  for (const char* a : {TOOL_PATH, "--ftcspi", FTDI_FTCSPI_PATH, "doctor"})
    argv.push_back(a);
  const ChildResult r = run_child(argv, {{"VRX5120_SYSTEM_ROOT", root}});
  // Removes the links to sys, dev and /proc without following them, so the test bed stays whole.
  fs::remove_all(root);
  EXPECT_EQ(r.exit_status, c.exit_status) << "exit " << r.exit_status << "\n"
                                          << r.out << r.err;
  EXPECT_TRUE(has_line_starting(r.out, c.line)) << c.line << "\n" << r.out;
}

// Each case mends what stopped the one before: no rule gives 11, a rule but no membership 12,
// membership the process lacks 13. In the last one rule and group are both right but the node is
// still root's with 0644, so the rule has yet to be applied: 14.
INSTANTIATE_TEST_SUITE_P(
    Emulated, DoctorAccess,
    testing::Values(AccessCase{"no_udev_rule", false, "plugdev:x:46:", "", 11,
                               "FAILED access: adapter 1-4, /dev/bus/usb/001/"},
                    AccessCase{"not_in_group", true, "plugdev:x:46:", "", 12,
                               "to do: sudo usermod -aG plugdev nobody"},
                    AccessCase{"log_out_needed", true, "plugdev:x:46:nobody",
                               "", 13, "to do: log out and in again"},
                    AccessCase{"rule_not_applied", true, "plugdev:x:46:nobody",
                               "46", 14,
                               "to do: sudo udevadm control --reload"}),
    [](const testing::TestParamInfo<AccessCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace vrx::ftdi::emulator::test
