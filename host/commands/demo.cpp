// vrx5120 demo: a short tour on a fresh simulated chip.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "base/tool_error.h"
#include "calls/block_setting.h"
#include "calls/configuration_writing.h"
#include "calls/register_report.h"
#include "calls/table_sending.h"
#include "chip/library_waits.h"
#include "commands/command.h"
#include "core/core_text.h"
#include "demo_files.h"
#include "platform/dynamic_library.h"

namespace vrxtool {

namespace {

// Where the user finds more on the tool: the ZIP has the manual page as
// HTML; a Linux install has the tool's guide in its documents and the man
// page, a build tree the guide in its source tree.
std::string tool_guide() {
#ifdef _WIN32
  return "its manual page, docs\\vrx5120.html in the ZIP";
#else
  const std::filesystem::path installed =
      program_directory() / kGuideFromProgram;
  std::error_code error;
  if (std::filesystem::is_regular_file(installed, error))
    return "man vrx5120 (the tool's guide: " +
           printable_name(shown_from_here(installed).string()) + ")";
  return "the tool's guide, docs/tool.md in the source tree";
#endif
}

// The demo's file name as the user has it: the install's (the ZIP's
// examples\), else, run from a build tree, the source tree's.
std::string shown_demo_file(const std::string& name) {
  const std::filesystem::path installed =
      program_directory() / kDemoFilesFromProgram / name;
  std::error_code error;
  if (std::filesystem::is_regular_file(installed, error))
    return printable_name(shown_from_here(installed).string());
  return "host/examples/" + name;
}

// Needs no read_inputs or input_files, since its configuration and table are constants of the
// program. The private chip keeps its writes away from the one the other commands share.
class DemoCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.footer(
        "Writes a configuration, applies and verifies a register table, sets "
        "FREQNCO and\nreads everything back, decoded; the state file is left "
        "alone.");
  }
  ChipUse chip_use() const override { return ChipUse::kPrivate; }
  int run(Session& s) override;
};

// Order 50 lists it after write, at 40, and before devices, at 60.
const CommandRegistration<DemoCommand> registration(
    "demo", "a short tour on a fresh simulated chip of its own", 50);

int DemoCommand::run(Session& s) {
  s.out << "VRX5120 demo on a fresh simulated chip\nlibrary: "
        << printable_name(s.library) << "\n\n";

  s.out << "1. The whole configuration through write_reg ("
        << shown_demo_file("demo-config.json") << "):\n";
  write_configuration_text(s, std::string(kDemoConfig), "demo-config.json");

  s.out << "\n2. A register table through load_excel, one row every "
        << wait_text(vrx::blocks::kTableRowWaitMs) << " ("
        << shown_demo_file("demo-table.csv") << "):\n"
        << kDemoTable;
  const RegisterTable table =
      parse_register_table(std::string(kDemoTable), "demo-table.csv");
  send_table(s, table, "demo-table.csv");
  const bool matched = verify_table(s, table);

  s.out << "\n3. One block: set FREQNCO frequency=10000000 clock=100000000 "
           "multiplier_code=1\n";
  set_block(s, check_block_setting("FREQNCO",
                                   {"frequency=10000000", "clock=100000000",
                                    "multiplier_code=1"}));

  s.out << "\n4. Everything read back through read_reg and decoded:\n";
  report_registers(s, std::nullopt, true, false);

  s.out << "\nNext: " << printable_name(program_file().string())
        << " --help, and " << tool_guide()
        << ". The demo used a chip of its own; your commands on the simulated "
           "chip share one in its state file.\n";
  return matched ? kExitOk : kExitMismatch;
}

}  // namespace

}  // namespace vrxtool
