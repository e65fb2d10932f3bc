// vrx5120 read [ADDRESS|BLOCK] [--all] [--json]: registers through read_reg,
// decoded field by field, as text lines for people or JSON for scripts.
#include <CLI/CLI.hpp>

#include "calls/register_report.h"
#include "commands/command.h"
#include "output/help_lists.h"

namespace vrxtool {

namespace {

class ReadCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_option("ADDRESS", target_,
                       "register address (0x00..0x1f) or block name; "
                       "default: all 26 registers");
    command.add_flag("--all", all_,
                     "with ADDRESS: also read all 26 registers (read_all 1)");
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
