// vrx5120 save TABLE: the 26 registers read_reg reads, written as a
// register table that `vrx5120 apply` takes back ("-": standard output).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "base/printable.h"
#include "base/tool_error.h"
#include "calls/register_reads.h"
#include "chip/library_waits.h"
#include "chip/register_layout.h"
#include "commands/command.h"
#include "files/replace_file.h"
#include "process/standard_streams.h"
#include "spi/command_byte.h"

namespace vrxtool {

namespace {

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = {};
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value & 0xffU);
  return text;
}

// One row per register, in read_reg's order; the block it belongs to as a
// comment. adapter: already escaped, on one line.
std::string register_table(const Registers& values,
                           const std::string& adapter) {
  std::ostringstream table;
  table << "# vrx5120 save, " << utc_now() << ", adapter " << adapter
        << ": the " << read_back_registers().size()
        << " registers read_reg reads; `vrx5120 apply` writes them back in "
           "this order\n"
        << "command,data\n";
  for (const std::uint8_t address : read_back_registers()) {
    table << hex_byte(vrx::spi::write_command(address, 1)) << ","
          << hex_byte(values.at(address));
    if (const RunLayout* run = run_of_register(address))
      table << "  # " << run->name;
    table << "\n";
  }
  return table.str();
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
  void read_inputs() override {
    if (table_ == "-") return;
    std::error_code error;
    if (std::filesystem::is_directory(table_, error))
      throw bad_input("cannot write register table " + printable_name(table_) +
                      ": it is a folder");
  }
  std::vector<std::filesystem::path> input_files() const override {
    if (table_ == "-") return {};
    return {table_};
  }
  int run(Session& s) override {
    // Before the first read: the new file made beside the table, with room
    // for it (the adapter's name is not known yet: room for a long one).
    vrxfiles::Replacement replacement;
    if (table_ == "-") {
      refuse_closed_stream(1);
    } else {
      vrxfiles::ReplaceOptions options;
      options.descriptors = true;
      Registers zeros;
      for (const std::uint8_t address : read_back_registers())
        zeros[address] = 0;
      options.reserve = register_table(zeros, "").size() + 1024;
      std::string reason;
      if (!replacement.prepare(table_, options, &reason)) throw refusal(reason);
      if (replacement.descriptor() != -1)
        refuse_closed_stream(replacement.descriptor());
      else
        refuse_run_library(replacement.target(), s);
    }
    const std::uint8_t first = read_back_registers().front();
    const Registers values = read_all_registers(s, first);
    const std::string table = register_table(values, s.adapter_name());
    if (table_ == "-" || replacement.descriptor() == 1) {
      s.out << table;
      return kExitOk;
    }
    std::string reason;
    if (!replacement.commit(table, &reason))
      throw ToolError(kExitAfterSending,
                      "the registers were read, but the register table " +
                          printable_name(table_) +
                          " could not be written: " + reason);
    s.out << printable_name(table_) << ": " << read_back_registers().size()
          << " registers saved\n";
    return kExitOk;
  }

 private:
  ToolError refusal(const std::string& reason) const {
    return bad_input("cannot write register table " + printable_name(table_) +
                     ": " + reason);
  }
  // Closed when the program started, it is /dev/null: the table would go
  // nowhere.
  void refuse_closed_stream(int descriptor) const {
    static constexpr const char* kNames[] = {
        "standard input", "standard output", "standard error"};
    if (standard_stream_closed(descriptor))
      throw refusal(std::string(kNames[descriptor]) +
                    " is closed (vrx5120 was started without it)");
  }
  // The libraries this run has loaded are no tables.
  void refuse_run_library(const std::filesystem::path& target,
                          const Session& s) const {
    const std::pair<const std::string&, const char*> libraries[] = {
        {s.library, "the VRX5120 library"}, {s.ftcspi, "the FTCSPI library"}};
    for (const auto& [file, what] : libraries) {
      std::error_code error;
      if (!file.empty() && std::filesystem::equivalent(target, file, error))
        throw refusal(std::string("it is ") + what + " of this run");
    }
  }

  std::string table_;
};

const std::string summary =
    "read the " + std::to_string(kReadBackRegisters) +
    " registers and write them as a table for apply (- for stdout)";
const CommandRegistration<SaveCommand> registration("save", summary.c_str(),
                                                    25);

}  // namespace

}  // namespace vrxtool
