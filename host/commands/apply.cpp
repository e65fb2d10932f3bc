// vrx5120 apply TABLE.csv [--verify [--html FILE]]: a register table through
// load_excel, read back and drawn beside what it wrote.
#include <CLI/CLI.hpp>
#include <iostream>

#include "base/tool_error.h"
#include "calls/table_sending.h"
#include "calls/written/register_page_file.h"
#include "chip/library_waits.h"
#include "commands/command.h"
#include "inputs/input_file.h"

namespace vrxtool {

namespace {

// Parsing fills table_, verify_ and html_; read_inputs then turns the table file into rows_, and
// run sends those rows without opening the file again. So a bad table is refused before the
// adapter is touched.
class ApplyCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_option("TABLE", table_, "register table (.csv)")->required();
    command.add_flag("--verify", verify_,
                     "read every written register back and compare");
    command
        .add_option("--html", html_,
                    "with --verify: draw the registers read back as an HTML "
                    "page, what the table wrote beside them and every "
                    "difference marked; the file is replaced whole once the "
                    "reads are done")
        ->type_name("FILE");
    // Refused as CLI11's needs() would, without its "Needs: --verify" in
    // the help line, which the text above says.
    command.parse_complete_callback([this] {
      if (!html_.empty() && !verify_)
        throw CLI::RequiresError("--html", "--verify");
    });
    command.footer(
        "One row per line: command byte, then data byte (decimal or 0x hex, "
        "0..255),\nseparated by ',', ';' or a tab; '#' starts a comment; a "
        "first line of words\nonly is a header; '-' reads standard input. The "
        "whole table is checked before\nthe first row is sent; each row "
        "waits " +
        wait_text(vrx::blocks::kTableRowWaitMs) + ".");
  }
  void read_inputs() override {
    // Checked before the table is read, so a bad page path is refused without first consuming
    // standard input.
    if (!html_.empty()) page_.check_path();
    rows_ = read_register_table(table_);
    for (const std::string& warning : rows_.warnings)
      std::cerr << "warning: " << warning << "\n";
  }
  std::vector<std::filesystem::path> input_files() const override {
    // The page's path is listed beside the table's when given, so the rule on input files covers
    // it as well.
    if (html_.empty()) return {table_};
    return {table_, html_};
  }
  int run(Session& s) override;

 private:
  std::string table_;
  RegisterTable rows_;
  bool verify_ = false;
  std::string html_;
  // Keeps a reference to html_, which is still empty here and is read once parsing has set it. The
  // false refuses "-", as standard output carries this command's own lines.
  WrittenFile page_{kRegisterPage, html_, false};
};

const CommandRegistration<ApplyCommand> registration(
    "apply", "send a register table row by row through load_excel", 10);

int ApplyCommand::run(Session& s) {
  const RegisterTable& table = rows_;
  const std::string name = input_name(table_);
  // Before the first row: the page's new file made beside it.
  if (!html_.empty()) page_.prepare(s, kRegisterPageRoom);
  // Failed rows do not end the run here: the verify and the page still follow, and the failure is
  // raised after them.
  const std::size_t failed = send_table(s, table, name);
  s.out << name << ": " << table.rows.size()
        << (table.rows.size() == 1 ? " row sent" : " rows sent");
  if (failed != 0) s.out << ", " << failed << " of them failed";
  s.out << "\n";
  RegisterPage page;
  page.kind = PageKind::kVerify;
  page.source = name;
  // Without --verify no register is read and the result counts as matched.
  const bool matched =
      !verify_ || verify_table(s, table, &page.read, &page.written);
  // Parsing refuses --html without --verify, so verify_table has run by the time a page is
  // written.
  if (!html_.empty())
    write_register_page(s, page_, page, "the table was sent and read back");
  // Failed rows take precedence over a mismatch: with 2 of 40 rows failed this throws
  // kExitCallFailed, whatever the verify found. The page is already written by then.
  if (failed != 0)
    throw ToolError(kExitCallFailed, name + ": " + std::to_string(failed) +
                                         " of " +
                                         std::to_string(table.rows.size()) +
                                         " rows failed (FTCSPI status above)");
  return matched ? kExitOk : kExitMismatch;
}

}  // namespace

}  // namespace vrxtool
