// vrx5120 write CONFIG.json: the whole configuration through write_reg from
// the nine records by field name.
#include <CLI/CLI.hpp>

#include "calls/configuration_writing.h"
#include "chip/library_waits.h"
#include "commands/command.h"
#include "inputs/configuration.h"
#include "inputs/input_file.h"
#include "output/help_lists.h"

namespace vrxtool {

namespace {

class WriteCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_option("CONFIG", config_, "the nine records (.json)")
        ->required();
    command.footer(write_help_footer());
  }
  void read_inputs() override {
    records_ = parse_configuration(read_input_file(config_, "configuration"),
                                   input_name(config_));
  }
  std::vector<std::filesystem::path> input_files() const override {
    return {config_};
  }
  int run(Session& s) override {
    return write_configuration(s, records_, input_name(config_));
  }

 private:
  std::string config_;
  CallRecords records_;
};

const std::string summary =
    "write the whole configuration through write_reg (" +
    wait_text(vrx::blocks::kFullWriteWaitMs) + ")";
const CommandRegistration<WriteCommand> registration("write", summary.c_str(),
                                                     40);

}  // namespace

}  // namespace vrxtool
