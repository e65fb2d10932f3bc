// vrx5120 read [ADDRESS|BLOCK] [--all] [--json] [--html FILE]: registers
// through read_reg, decoded field by field, as text lines for people or JSON
// for scripts, and drawn as an HTML page.
#include <CLI/CLI.hpp>

#include "base/hex_text.h"
#include "calls/register_report.h"
#include "calls/written/register_page_file.h"
#include "chip/library_waits.h"
#include "commands/command.h"
#include "core/core_text.h"
#include "output/help_lists.h"
#include "spi/command_byte.h"

namespace vrxtool {

namespace {

// Reads one register, one block or all of them with report_registers and returns its status as the
// exit status. Parsing fills the members, read_inputs checks the target and the page's path, and
// run does the reads. With --html the values read are also drawn as a page after the report, so if
// the reads throw, write_register_page is not reached.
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
    command
        .add_option("--html", html_,
                    "also draw the registers read as an HTML page: each "
                    "register's bits under its fields' names, with the "
                    "decoded values; the file is replaced whole once the "
                    "reads are done")
        ->type_name("FILE");
    command.footer(read_help_footer());
  }
  void read_inputs() override {
    if (!target_.empty()) check_register_target(target_);
    if (!html_.empty()) page_.check_path();
  }
  std::vector<std::filesystem::path> input_files() const override {
    if (html_.empty()) return {};
    return {html_};
  }
  int run(Session& s) override {
    // Before the first read: the page's new file made beside it.
    if (!html_.empty()) page_.prepare(s, kRegisterPageRoom);
    RegisterPage page;
    // An empty target_ goes in as nullopt, not as an empty name. The pointer to page.read is
    // passed with or without --html; without it, what was collected there is dropped on return.
    const int status = report_registers(
        s, target_.empty() ? std::nullopt : std::optional(target_), all_, json_,
        &page.read);
    if (!html_.empty())
      write_register_page(s, page_, page, "the registers were read", !json_);
    return status;
  }

 private:
  std::string target_;
  bool all_ = false;
  bool json_ = false;
  std::string html_;
  // Keep this below html_: members are initialised in the order they are declared, and page_ is
  // constructed from html_.
  WrittenFile page_{kRegisterPage, html_, false};
};

const CommandRegistration<ReadCommand> registration(
    "read", "read registers through read_reg and decode their fields", 20);

}  // namespace

}  // namespace vrxtool
