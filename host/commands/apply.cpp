// vrx5120 apply TABLE.csv [--verify]: a register table through load_excel.
#include <CLI/CLI.hpp>
#include <iostream>

#include "base/tool_error.h"
#include "calls/table_sending.h"
#include "chip/library_waits.h"
#include "commands/command.h"
#include "inputs/input_file.h"

namespace vrxtool {

namespace {

class ApplyCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_option("TABLE", table_, "register table (.csv)")->required();
    command.add_flag("--verify", verify_,
                     "read every written register back and compare");
    command.footer(
        "One row per line: command byte, then data byte (decimal or 0x hex, "
        "0..255),\nseparated by ',', ';' or a tab; '#' starts a comment; a "
        "first line of words\nonly is a header; '-' reads standard input. The "
        "whole table is checked before\nthe first row is sent; each row "
        "waits " +
        wait_text(vrx::blocks::kTableRowWaitMs) + ".");
  }
  void read_inputs() override {
    rows_ = read_register_table(table_);
    for (const std::string& warning : rows_.warnings)
      std::cerr << "warning: " << warning << "\n";
  }
  std::vector<std::filesystem::path> input_files() const override {
    return {table_};
  }
  int run(Session& s) override;

 private:
  std::string table_;
  RegisterTable rows_;
  bool verify_ = false;
};

const CommandRegistration<ApplyCommand> registration(
    "apply", "send a register table row by row through load_excel", 10);

int ApplyCommand::run(Session& s) {
  const RegisterTable& table = rows_;
  const std::string name = input_name(table_);
  const std::size_t failed = send_table(s, table, name);
  s.out << name << ": " << table.rows.size() << " rows sent";
  if (failed != 0) s.out << ", " << failed << " of them failed";
  s.out << "\n";
  const bool matched = !verify_ || verify_table(s, table);
  if (failed != 0)
    throw ToolError(kExitCallFailed, name + ": " + std::to_string(failed) +
                                         " of " +
                                         std::to_string(table.rows.size()) +
                                         " rows failed (FTCSPI status above)");
  return matched ? kExitOk : kExitMismatch;
}

}  // namespace

}  // namespace vrxtool
