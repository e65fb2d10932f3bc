// vrx5120 read [ADDRESS|BLOCK] [--all] [--json]: registers through read_reg,
// decoded field by field, as text lines for people or JSON for scripts.
#include <CLI/CLI.hpp>

#include "base/numbers.h"
#include "calls/register_report.h"
#include "chip/library_waits.h"
#include "commands/command.h"
#include "output/help_lists.h"
#include "spi/command_byte.h"

namespace vrxtool {

namespace {

class ReadCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    const std::string all = std::to_string(kReadBackRegisters);
    command.add_option(
        "ADDRESS", target_,
        "register address (0x00.." + hex(vrx::spi::kAddressField) +
            ") or block name; default: all " + all + " registers");
    command.add_flag(
        "--all", all_,
        "with ADDRESS: also read all " + all + " registers (read_all 1)");
    command.add_flag("--json", json_, "output JSON for scripts");
    command.footer(read_help_footer());
  }
  void read_inputs() override {
    if (!target_.empty()) check_register_target(target_);
  }
  int run(Session& s) override {
    return report_registers(
        s, target_.empty() ? std::nullopt : std::optional(target_), all_,
        json_);
  }

 private:
  std::string target_;
  bool all_ = false;
  bool json_ = false;
};

const CommandRegistration<ReadCommand> registration(
    "read", "read registers through read_reg and decode their fields", 20);

}  // namespace

}  // namespace vrxtool
