// libFuzzer over the front-end core's two parsers of user files (the ones
// the vrx5120 tool and Python use): register tables and configurations. The
// first byte picks the parser, the rest is the file. Beyond "no crash, no
// sanitizer report" it checks what a user sees: a table's rows lie on lines of
// the file in order, its messages cut long cells, and no message shows a
// control byte (other than line ends and tabs) or a NUL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inputs/configuration.h"
#include "inputs/configuration_reader.h"
#include "inputs/register_table.h"
#include "text/core_error.h"
#include "text/printable.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// Cells are cut: 40 characters of at most 12 bytes each once escaped.
constexpr std::size_t kLongestTableLine = 1000;
// Keys are cut alike; the JSON parser's own text after 300 characters.
constexpr std::size_t kLongestConfigurationLine = 1500;

void check_message(const std::string& message, std::size_t longest_line) {
  std::size_t line = 0;
  for (const char c : message) {
    line = c == '\n' ? 0 : line + 1;
    check(line <= longest_line, "a message line that long");
  }
  const std::string shown = vrxcore::printable_message(message);
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    check(byte >= 0x20 || byte == '\n' || byte == '\t',
          "a message shows a control byte");
    check(byte != 0x7f, "a message shows DEL");
  }
}

std::size_t line_count(const std::string& text) {
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' ||
        (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++lines;
  return lines;
}

void fuzz_table(const std::string& text) {
  try {
    const vrxcore::RegisterTable table =
        vrxcore::parse_register_table(text, "fuzz.csv");
    check(!table.rows.empty(), "a table without rows was taken");
    int previous = 0;
    for (const vrxcore::TableRow& row : table.rows) {
      check(row.line > previous, "rows out of line order");
      check(static_cast<std::size_t>(row.line) <= line_count(text),
            "a row beyond the last line");
      previous = row.line;
    }
    for (const std::string& warning : table.warnings)
      check_message(warning, kLongestTableLine);
  } catch (const vrxcore::CoreError& error) {
    check(error.status() == vrxcore::kExitBadInput, "not a bad-input error");
    check_message(error.message(), kLongestTableLine);
  }
}

void fuzz_configuration(const std::string& text) {
  try {
    // The whole of it: records and fields looked up, values checked.
    vrxcore::parse_configuration(text, "fuzz.json");
  } catch (const vrxcore::CoreError& error) {
    check(error.status() == vrxcore::kExitBadInput, "not a bad-input error");
    check_message(error.message(), kLongestConfigurationLine);
  }
  try {
    for (const vrxcore::ConfigRecord& record :
         vrxcore::read_configuration_json(text, "fuzz.json", " A B")) {
      check(record.line >= 1, "a record without a line");
      for (const vrxcore::ConfigField& field : record.fields)
        check(field.line >= record.line, "a field before its record");
    }
  } catch (const vrxcore::CoreError& error) {
    check(error.status() == vrxcore::kExitBadInput, "not a bad-input error");
    check_message(error.message(), kLongestConfigurationLine);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    fuzz_table(text);
  else
    fuzz_configuration(text);
  return 0;
}
