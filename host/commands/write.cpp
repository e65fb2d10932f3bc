// vrx5120 write CONFIG.json [--html FILE]: the whole configuration through
// write_reg from the nine records by field name; with --html read back and
// drawn beside what was written.
#include <CLI/CLI.hpp>

#include "calls/configuration_writing.h"
#include "calls/register_reads.h"
#include "calls/written/register_page_file.h"
#include "chip/library_waits.h"
#include "chip/run_lookup.h"
#include "commands/command.h"
#include "inputs/configuration.h"
#include "inputs/input_file.h"
#include "output/help_lists.h"
#include "run/export_under_way.h"

namespace vrxtool {

namespace {

// Writes a configuration file to the chip and, with --html, reads the registers back and compares
// them with what was written. read_inputs parses the file into records_, which run uses twice: for
// the write itself and to work out the register values the page expects. Without --html, run ends
// right after the write.
class WriteCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_option("CONFIG", config_, "the nine records (.json)")
        ->required();
    command
        .add_option(
            "--html", html_,
            "after the write, read all " + std::to_string(kReadBackRegisters) +
                " registers back with one more read_reg and draw them as an "
                "HTML page, what write_reg wrote beside them and every "
                "difference marked; the file is replaced whole once the "
                "reads are done")
        ->type_name("FILE");
    command.footer(write_help_footer());
  }
  void read_inputs() override {
    if (!html_.empty()) page_.check_path();
    records_ = parse_configuration(read_input_file(config_, "configuration"),
                                   input_name(config_));
  }
  std::vector<std::filesystem::path> input_files() const override {
    if (html_.empty()) return {config_};
    return {config_, html_};
  }
  int run(Session& s) override {
    // Before the write: the page's new file made beside it.
    if (!html_.empty()) page_.prepare(s, kRegisterPageRoom);
    const int status = write_configuration(s, records_, input_name(config_));
    if (html_.empty()) return status;
    RegisterPage page;
    page.kind = PageKind::kWrite;
    page.source = input_name(config_);
    // Worked out from the same records_ that were just sent, so the comparison below sets the
    // intended values against the chip's answer.
    page.written = full_write_registers(records_);
    {
      // The inner braces end under_way as soon as the read is done, before the comparison and the
      // page.
      const ExportUnderWay under_way("read_reg");
      page.read = read_all_registers(s, read_back_registers().front());
    }
    const std::size_t differ = differing_registers(page);
    write_register_page(s, page_, page,
                        "the configuration was written and read back");
    s.out << "read back: " << page.written.size() << " registers written, "
          << (differ == 0 ? "all read back as written"
                          : std::to_string(differ) + " read back differently")
          << "\n";
    // Still the write's own status: registers that read back differently show in the line above
    // and on the page, but do not change it.
    return status;
  }

 private:
  std::string config_;
  CallRecords records_;
  std::string html_;
  WrittenFile page_{kRegisterPage, html_, false};
};

// Must stay above registration, which takes its c_str(): objects in one file are initialised in
// the order they are defined.
const std::string summary =
    "write the whole configuration through write_reg (" +
    wait_text(vrx::blocks::kFullWriteWaitMs) + ")";
const CommandRegistration<WriteCommand> registration("write", summary.c_str(),
                                                     40);

}  // namespace

}  // namespace vrxtool
