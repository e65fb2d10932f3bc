// The emulator in this process serves its children: the vrx5120 tool, the
// Python package and a plain C program, each on our libFTCSPI.so over the
// real libusb and libftdi1.
#include <sstream>

#include "ftdi/usb_emulator/tests/child_process.h"
#include "ftdi/usb_emulator/tests/emulated_fixture.h"

namespace vrx::ftdi::emulator::test {
namespace {

std::string folder_of(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

// A line that holds the parts in this order (a regex here trips a GCC 12
// warning under ASan).
bool has_line(const std::string& text, const std::vector<std::string>& parts) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = 0;
    bool all = true;
    for (const std::string& part : parts) {
      at = line.find(part, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += part.size();
    }
    if (all) return true;
  }
  return false;
}

std::string shown(const ChildResult& r) {
  return "exit " + std::to_string(r.exit_status) + "\nstdout:\n" + r.out +
         "\nstderr:\n" + r.err;
}

class Children : public EmulatedUsbTest {
 protected:
  void SetUp() override {
    EmulatedUsbTest::SetUp();
    usb_->plug(adapter_on(ChipType::kFt2232D, {1, 4}));
  }
  std::uint8_t register_value(std::uint8_t address) {
    std::uint8_t value = 0;
    usb_->with_adapter(0, [&](EmulatedAdapter& adapter) {
      value = adapter.channel(0).target().registers()[address];
    });
    return value;
  }
  ChildResult tool(std::vector<std::string> arguments) {
    std::vector<std::string> argv = {TOOL_PATH, "--ftcspi", FTDI_FTCSPI_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_child(argv);
  }
};

TEST_F(Children, ToolListsTheAdapter) {
  const ChildResult r = tool({"devices"});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  EXPECT_TRUE(has_line(r.out, {"0 ", "Dual RS232 A", "0x"})) << shown(r);
}

TEST_F(Children, ToolSetSendsTodaysBytes) {
  const ChildResult r =
      tool({"-q", "set", "TXCFG", "b7=1", "b5=1", "b4_2=4", "b1_0=3"});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  std::vector<Bytes> writes;
  for (const UsbEvent& e : usb_->events())
    if (e.kind == UsbEvent::kBulkOut) writes.push_back(e.bytes);
  // The set's write, then the close's: CS released as it left it.
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2], ftdi::test::one_write_cases()[0].usb);
  EXPECT_EQ(writes.back(), (Bytes{0x80, 0x0a, 0xfb}));
  EXPECT_EQ(register_value(0x01), 0xb3);
}

// Pulled out as the set's write goes (after the set-up's three): the
// tool's message names that write and libusb's reason first, the close's
// failure after it.
TEST_F(Children, ToolNamesTheFirstCauseOfAnUnplug) {
  usb_->unplug_at_write(0, 4);
  const ChildResult r = tool({"-q", "set", "TXCFG", "b7=1"});
  EXPECT_NE(r.exit_status, 0) << shown(r);
  EXPECT_TRUE(has_line(r.err, {"FTCSPI status 4",
                               "usb bulk write failed after 0 of 15 bytes: "
                               "LIBUSB_ERROR_NO_DEVICE",
                               "at the close"}))
      << shown(r);
}

TEST_F(Children, ToolReadsEveryRegister) {
  usb_->with_adapter(0, [](EmulatedAdapter& adapter) {
    adapter.channel(0).target().registers()[0x01] = 0x5a;
  });
  const ChildResult r = tool({"-q", "read", "--all"});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  EXPECT_TRUE(has_line(r.out, {"0x01 ", "TXCFG"})) << shown(r);
}

TEST_F(Children, PlainCProgram) {
  const ChildResult r = run_child(
      {C_CLIENT_PATH}, {{"LD_LIBRARY_PATH", folder_of(FTDI_FTCSPI_PATH)}});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  EXPECT_NE(r.out.find(std::string("FTCSPI ") + FTDI_FTCSPI_PATH),
            std::string::npos)
      << shown(r);
  EXPECT_NE(r.out.find("register 0x01 reads 0xb3"), std::string::npos)
      << shown(r);
  EXPECT_EQ(register_value(0x01), 0xb3);
}

#ifndef VRX5120_SANITIZED
TEST_F(Children, PythonPackage) {
  const char* script = R"(
import sys, vrx5120
with vrx5120.Chip() as chip:
    print(chip.device.label)
    chip.set("TXCFG", b7=1, b5=1, b4_2=4, b1_0=3)
    print("read", hex(chip.read(0x01)))
)";
  const ChildResult r = run_child({"python3", "-c", script},
                                  {{"PYTHONPATH", PYTHON_PACKAGE_DIR},
                                   {"VRX5120_LIBRARY", VRX5120_LIBRARY_PATH},
                                   {"VRX5120_FTCSPI", FTDI_FTCSPI_PATH}});
  ASSERT_EQ(r.exit_status, 0) << shown(r);
  EXPECT_NE(r.out.find("Dual RS232 A"), std::string::npos) << shown(r);
  EXPECT_NE(r.out.find("read 0xb3"), std::string::npos) << shown(r);
  EXPECT_EQ(register_value(0x01), 0xb3);
}
#endif

}  // namespace
}  // namespace vrx::ftdi::emulator::test
