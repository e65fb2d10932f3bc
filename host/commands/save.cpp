// vrx5120 save TABLE: the 26 registers read_reg reads, written as a
// register table that `vrx5120 apply` takes back ("-": standard output).
#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/tool_error.h"
#include "base/utc_time.h"
#include "calls/register_reads.h"
#include "calls/written/written_file.h"
#include "chip/library_waits.h"
#include "chip/run_lookup.h"
#include "commands/command.h"
#include "core/core_client.h"
#include "core/core_text.h"
#include "spi/command_byte.h"

namespace vrxtool {

namespace {

// One row per register, in read_reg's order, as the core writes it.
// adapter: already escaped, on one line.
std::string register_table(const Registers& values,
                           const std::string& adapter) {
  CoreJson registers = CoreJson::object();
  for (const auto& [address, value] : values)
    registers[std::to_string(address)] = value;
  return core_call({{"op", "saved_table"},
                    {"registers", registers},
                    {"adapter", adapter},
                    {"when", utc_now()}})
      .at("text")
      .get<std::string>();
}

class SaveCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command
        .add_option("TABLE", table_, "register table to write; - for stdout")
        ->required();
    command.footer(
        "Reads the " + std::to_string(kReadBackRegisters) +
        " registers with one read_reg and writes them as a "
        "register table for `vrx5120 apply`, with a comment line saying when "
        "and from which adapter. The file is written only once every read "
        "succeeded, and replaced whole (a new file renamed over it). apply "
        "writes the rows back one at a time in the table's order, " +
        wait_text(vrx::blocks::kTableRowWaitMs) + " each.");
  }
  void read_inputs() override { file_.check_path(); }
  std::vector<std::filesystem::path> input_files() const override {
    if (table_ == "-") return {};
    return {table_};
  }
  int run(Session& s) override {
    // Before the first read: the new file made beside the table, with room
    // for it (the adapter's name is not known yet: room for a long one).
    Registers zeros;
    for (const std::uint8_t address : read_back_registers()) zeros[address] = 0;
    file_.prepare(s, register_table(zeros, "").size() + 1024);
    const std::uint8_t first = read_back_registers().front();
    const Registers values = read_all_registers(s, first);
    file_.commit(s, register_table(values, s.adapter_name()),
                 "the registers were read");
    if (!file_.to_standard_output())
      s.out << printable_name(table_) << ": " << read_back_registers().size()
            << " registers saved\n";
    return kExitOk;
  }

 private:
  std::string table_;
  WrittenFile file_{"register table", table_, true};
};

const std::string summary =
    "read the " + std::to_string(kReadBackRegisters) +
    " registers and write them as a table for apply (- for stdout)";
const CommandRegistration<SaveCommand> registration("save", summary.c_str(),
                                                    25);

}  // namespace

}  // namespace vrxtool
