#include "inputs/register_table.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "coreabi/text_bytes.h"
#include "inputs/table_lines.h"
#include "spi/command_byte.h"
#include "text/core_error.h"
#include "text/numbers.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

constexpr std::size_t kMaxReported = 20;

constexpr std::size_t kMaxRows = 100000;

// A cell in a message: escaped and cut (see printable.h).
// Appended, not prefixed: GCC 12 -O3 warns (-Wrestrict) on "'" + string.
std::string quoted(std::string_view text) {
  std::string cell = "'";
  cell.append(printable(text)).append("'");
  return cell;
}

class TableParser {
 public:
  explicit TableParser(std::string name) : name_(std::move(name)) {}

  void line(int number, std::string_view text) {
    const auto comment = text.find('#');
    if (comment != std::string_view::npos) text = text.substr(0, comment);
    text = trim_blanks(text);
    if (text.empty()) return;
    const bool first = !seen_content_;
    seen_content_ = true;
    std::vector<std::string_view> fields = split_cells(text);
    // Empty cells after the last are no fields (spreadsheet exports).
    while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    if (first && is_header(fields)) return;
    if (table_.rows.size() == kMaxRows) {
      too_many_ = true;
      return;
    }
    const std::size_t errors = errors_.size();
    row(number, fields);
    // A first line that is neither but has words: say what a header is.
    if (first && errors_.size() > errors && has_word(fields))
      errors_.back() += "; a header line holds words only (command,data)";
  }

  // A row given as cells already (command, data): JSON numbers or text.
  void given_row(int number, const nlohmann::json& cells) {
    if (!cells.is_array() || cells.size() != 2) {
      fail(number, std::to_string(cells.is_array() ? cells.size() : 1) +
                       " fields (a row is: command byte, data byte)");
      return;
    }
    std::optional<std::uint8_t> bytes[2];
    const char* what[2] = {"command byte", "data byte"};
    for (std::size_t i = 0; i < 2; ++i) {
      const nlohmann::json& cell = cells[i];
      if (const auto text = vrxcoreabi::text_of(cell)) {
        bytes[i] = byte(number, what[i], trim_blanks(*text));
      } else if (cell.is_number_integer()) {
        const bool below = cell.is_number_integer() &&
                           !cell.is_number_unsigned() &&
                           cell.get<std::int64_t>() < 0;
        if (below || cell.get<std::uint64_t>() > 0xff)
          fail(number, std::string(what[i]) + " " + cell.dump() +
                           (below ? " is below 0" : " is above 255"));
        else
          bytes[i] = static_cast<std::uint8_t>(cell.get<std::uint64_t>());
      } else {
        fail(number, std::string(what[i]) + " " + printable(cell.dump()) +
                         " is not a number");
      }
    }
    if (bytes[0] && bytes[1]) add(number, *bytes[0], *bytes[1]);
  }

  void too_many() { too_many_ = true; }

  RegisterTable finish() {
    std::vector<std::string> lines;
    if (too_many_)
      lines.push_back(name_ + ": more than " + std::to_string(kMaxRows) +
                      " rows, too many for a table of this chip");
    lines.insert(lines.end(), errors_.begin(), errors_.end());
    if (lines.empty() && table_.rows.empty())
      lines.push_back(name_ + ": no rows (each row: command byte, data byte)");
    if (!lines.empty()) {
      std::string message;
      for (std::size_t i = 0; i < lines.size() && i < kMaxReported; ++i)
        message.append(i == 0 ? "" : "\n").append(lines[i]);
      if (lines.size() > kMaxReported)
        message.append("\n... and ")
            .append(std::to_string(lines.size() - kMaxReported))
            .append(" more bad lines");
      message += "\nnothing was sent";
      CoreError error = bad_input(message);
      error.lines = error_lines_;
      throw error;
    }
    return std::move(table_);
  }

 private:
  // A cell of letters that no number starts like ("comand", "data\xa0").
  static bool has_word(const std::vector<std::string_view>& fields) {
    for (const std::string_view field : fields) {
      const bool letters =
          field.find_first_of(
              "abcdefghijklmnopqrstuvwxyz"
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos;
      const bool number_like =
          !field.empty() &&
          std::string_view("0123456789+-.").find(field.front()) !=
              std::string_view::npos;
      if (letters && !number_like) return true;
    }
    return false;
  }

  static bool is_header(const std::vector<std::string_view>& fields) {
    for (const std::string_view field : fields)
      if (!is_word_cell(field)) return false;
    return true;
  }

  std::string where(int number) const {
    return name_ + ":" + std::to_string(number) + ": ";
  }

  void fail(int number, const std::string& what) {
    errors_.push_back(where(number) + what);
    if (error_lines_.empty() || error_lines_.back() != number)
      error_lines_.push_back(number);
  }

  void add(int number, std::uint8_t command, std::uint8_t value) {
    warn_unusual(number, command);
    table_.rows.push_back({number, command, value});
  }

  std::optional<std::uint8_t> byte(int number, std::string_view what,
                                   std::string_view field) {
    const auto value = parse_number(field, true);
    if (!value && is_number_text(field, true)) {
      fail(number,
           std::string(what) + " " + printable(field) +
               (field.front() == '-' ? " is below 0" : " is above 255"));
      return std::nullopt;
    }
    if (!value) {
      fail(number, std::string(what) + " " + quoted(field) +
                       " is not a number (decimal, or hex with 0x)");
      return std::nullopt;
    }
    if (*value < 0 || *value > 0xff) {
      fail(number, std::string(what) + " " + printable(field) +
                       (*value < 0 ? " is below 0" : " is above 255"));
      return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
  }

  void row(int number, const std::vector<std::string_view>& fields) {
    if (fields.size() == 1 &&
        fields[0].find_first_of(" \t") != std::string_view::npos) {
      fail(number, quoted(fields[0]) +
                       ": cells are separated by ',', ';' or a tab, not by "
                       "blanks (a row is: command byte, data byte)");
      return;
    }
    if (fields.size() < 2 || fields[1].empty() || fields[0].empty()) {
      fail(number, std::string("missing ") +
                       (fields[0].empty() ? "command byte" : "data byte") +
                       " (a row is: command byte, data byte)");
      return;
    }
    if (fields.size() > 2) {
      fail(number, "extra field " + quoted(fields[2]) +
                       " (a row is: command byte, data byte)");
      return;
    }
    const auto command = byte(number, "command byte", fields[0]);
    const auto value = byte(number, "data byte", fields[1]);
    if (!command || !value) return;
    add(number, *command, *value);
  }

  // Sent as they stand; the user should know what the chip makes of them.
  void warn_unusual(int number, std::uint8_t command) {
    using namespace vrx::spi;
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
  bool too_many_ = false;
  RegisterTable table_;
  std::vector<std::string> errors_;
  std::vector<int> error_lines_;  // ascending, each once
};

}  // namespace

RegisterTable parse_register_table(const std::string& text,
                                   const std::string& name) {
  TableParser parser(name);
  for (const TableLine& line : split_lines(text))
    parser.line(line.number, line.text);
  return parser.finish();
}

RegisterTable table_of_rows(const nlohmann::json& rows,
                            const std::string& name) {
  TableParser parser(name);
  int number = 0;
  for (const nlohmann::json& row : rows) {
    ++number;
    if (static_cast<std::size_t>(number) > kMaxRows) {
      parser.too_many();
      break;
    }
    parser.given_row(number, row);
  }
  return parser.finish();
}

}  // namespace vrxcore
