// vrx5120 set BLOCK field=value...: one block export with its record given
// by field names.
#include <CLI/CLI.hpp>

#include "calls/block_setting.h"
#include "commands/command.h"
#include "core/core_blocks.h"
#include "output/help_lists.h"

namespace vrxtool {

namespace {

// Sends one block whose record is put together from FIELD=VALUE words. Parsing stores the words,
// read_inputs turns them into setting_ through check_block_setting, and run passes that setting to
// set_block, whose result is the exit status.
class SetCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_option("BLOCK", block_, block_names(set_blocks()))->required();
    command.add_option("FIELD=VALUE", assignments_,
                       "fields of the record; fields not given are 0");
    command.add_flag("--zero", zero_,
                     "with no FIELD=VALUE: send every field as 0");
    command.add_flag("--json", json_,
                     "output JSON for scripts: the transfers, the fields "
                     "limited and the notes as data");
    command.footer(set_help_footer());
  }
  void read_inputs() override {
    setting_ = check_block_setting(block_, assignments_, zero_);
  }
  // Relies on read_inputs having run: until then setting_ is only default-constructed and holds
  // nothing of block_ or assignments_.
  int run(Session& s) override { return set_block(s, setting_, json_); }

 private:
  std::string block_;
  std::vector<std::string> assignments_;
  bool zero_ = false;
  bool json_ = false;
  BlockSetting setting_;
};

const CommandRegistration<SetCommand> registration(
    "set", "call one block export with its record given by field names", 30);

}  // namespace

}  // namespace vrxtool
