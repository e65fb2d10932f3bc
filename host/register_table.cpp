/*
 * Turns the text of a register table into rows of command byte and data byte, each with its line
 * number, or into one error that lists what is wrong. Lines go one at a time through TableParser,
 * which drops comments and blank lines, lets a header pass, then splits and checks the cells.
 * Errors and warnings gather along the way, so a bad line does not stop the parse. Only finish()
 * decides: a single error discards the whole table, while warnings travel with it to the caller.
 */
#include "register_table.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "input_file.h"
#include "numbers.h"
#include "spi/command_byte.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

constexpr std::size_t kMaxReported = 20;

std::string_view trim(std::string_view text) {
  // The set includes \r because std::getline splits at \n alone and leaves the \r of a CRLF file
  // at the line's end.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A spreadsheet may quote its cells.
std::string_view unquote(std::string_view text) {
  // The size test keeps a lone quote mark from counting as both its own opening and closing.
  // Blanks inside the quotes go too, so `" 5 "` yields 5.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return trim(text.substr(1, text.size() - 2));
  return text;
}

// Returns at least one field, which row() relies on when it reads fields[0]. Quotes do not protect
// a separator: `"1,2"` splits in two. The views point into the caller's line and are good only
// while that string is unchanged.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    // Running i up to line.size() closes the last field like the others: `0x10,` gives `0x10` and
    // an empty second field, which row() can then report as missing.
    if (i == line.size() || line[i] == ',' || line[i] == ';' ||
        line[i] == '\t') {
      fields.push_back(unquote(trim(line.substr(start, i - start))));
      start = i + 1;
    }
  }
  return fields;
}

std::string quoted(std::string_view text) {
  return std::string("'").append(text).append("'");
}

class TableParser {
 public:
  explicit TableParser(std::string name) : name_(std::move(name)) {}

  void line(int number, std::string_view text) {
    // The cut comes before the split, so a # inside a quoted cell also starts a comment.
    const auto comment = text.find('#');
    if (comment != std::string_view::npos) text = text.substr(0, comment);
    text = trim(text);
    if (text.empty()) return;
    // Counts content, not lines: a header may follow blank or comment lines, but a second header
    // further down is read as a row and reported.
    const bool first = !seen_content_;
    seen_content_ = true;
    const std::vector<std::string_view> fields = split_fields(text);
    if (first && is_header(fields)) return;
    row(number, fields);
  }

  // Throws if any line was bad, so a caller never gets part of a table. It moves the table out,
  // which makes it the last call on a parser.
  RegisterTable finish() {
    if (errors_.empty() && table_.rows.empty())
      errors_.push_back(name_ +
                        ": no rows (each row: command byte, data byte)");
    if (!errors_.empty()) {
      std::string message;
      // With 23 errors the first 20 are listed and the last line says 3 more.
      for (std::size_t i = 0; i < errors_.size() && i < kMaxReported; ++i)
        message += (i == 0 ? "" : "\n") + errors_[i];
      if (errors_.size() > kMaxReported)
        message += "\n... and " +
                   std::to_string(errors_.size() - kMaxReported) +
                   " more bad lines";
      message += "\nnothing was sent";
      throw bad_input(message);
    }
    return std::move(table_);
  }

 private:
  // A header has text that is no number in every cell. One number is enough to make it a row, so a
  // first line `0x10,x` is reported as a bad data byte, not skipped.
  static bool is_header(const std::vector<std::string_view>& fields) {
    for (const std::string_view field : fields)
      if (field.empty() || parse_number(field, true)) return false;
    return true;
  }

  std::string where(int number) const {
    return name_ + ":" + std::to_string(number) + ": ";
  }

  // On failure the error is recorded here and nullopt returned, so the caller only has to drop the
  // row.
  std::optional<std::uint8_t> byte(int number, std::string_view what,
                                   std::string_view field) {
    const auto value = parse_number(field, true);
    if (!value) {
      errors_.push_back(where(number) + std::string(what) + " " +
                        quoted(field) +
                        " is not a number (decimal, or hex with 0x)");
      return std::nullopt;
    }
    // Checked on the wide value, before the cast: 256 would otherwise become 0 and be sent as
    // such.
    if (*value < 0 || *value > 0xff) {
      errors_.push_back(where(number) + std::string(what) + " " +
                        std::string(field) +
                        (*value < 0 ? " is below 0" : " is above 255"));
      return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
  }

  void row(int number, std::vector<std::string_view> fields) {
    // Empty cells after the data byte are no fields (spreadsheet exports).
    while (fields.size() > 2 && fields.back().empty()) fields.pop_back();
    // The size test has to come first, as fields[1] does not exist in a row of one cell. With both
    // cells empty the command byte is the one named.
    if (fields.size() < 2 || fields[1].empty() || fields[0].empty()) {
      errors_.push_back(where(number) + "missing " +
                        (fields[0].empty() ? "command byte" : "data byte") +
                        " (a row is: command byte, data byte)");
      return;
    }
    if (fields.size() > 2) {
      errors_.push_back(where(number) + "extra field " + quoted(fields[2]) +
                        " (a row is: command byte, data byte)");
      return;
    }
    // Both cells are converted before either result is tested, so a row with two bad cells reports
    // both in one go.
    const auto command = byte(number, "command byte", fields[0]);
    const auto value = byte(number, "data byte", fields[1]);
    if (!command || !value) return;
    warn_unusual(number, *command);
    table_.rows.push_back({number, *command, *value});
  }

  // Sent as they stand; the user should know what the chip makes of them.
  void warn_unusual(int number, std::uint8_t command) {
    using namespace vrx::spi;
    // The read flag is tested first and alone: for such a command the announced byte count is not
    // mentioned.
    if (is_read(command))
      table_.warnings.push_back(
          where(number) + "command byte " + hex(command) +
          " has the read flag set: the chip stores nothing for it");
    else if (announced_data_bytes(command) != 1)
      table_.warnings.push_back(
          where(number) + "command byte " + hex(command) + " announces " +
          std::to_string(announced_data_bytes(command)) +
          " data bytes; one is sent, to register " + hex(register_of(command)));
  }

  std::string name_;
  bool seen_content_ = false;
  RegisterTable table_;
  std::vector<std::string> errors_;
};

}  // namespace

RegisterTable parse_register_table(const std::string& text,
                                   const std::string& name) {
  TableParser parser(name);
  std::istringstream in(text);
  std::string line;
  // Every line counts, blank and comment ones too, so the numbers in messages match those of a
  // text editor.
  for (int number = 1; std::getline(in, line); ++number)
    parser.line(number, line);
  return parser.finish();
}

RegisterTable read_register_table(const std::filesystem::path& path) {
  return parse_register_table(read_input_file(path.string(), "register table"),
                              input_name(path.string()));
}

}  // namespace vrxtool
