#pragma once
// A register table file: one row per line, command byte and data byte,
// checked as a whole before anything is sent.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vrxtool {

struct TableRow {
  int line;              // in the file, from 1
  std::uint8_t command;  // sent unchanged as the command byte
  std::uint8_t value;    // the one data byte
};

struct RegisterTable {
  std::vector<TableRow> rows;
  std::vector<std::string> warnings;  // "file:line: ..." for odd but valid rows
};

// Rows are "command,data" (',', ';' or tab between fields), each a number in
// decimal or 0x hex from 0 to 255; '#' starts a comment; blank lines are
// skipped; a first line without any number is a header. Throws ToolError
// (kExitBadInput) listing every bad line as "file:line: what is wrong".
// "-" is standard input.
RegisterTable read_register_table(const std::filesystem::path& path);

// The same from text already in memory; name is used in the messages.
RegisterTable parse_register_table(const std::string& text,
                                   const std::string& name);

}  // namespace vrxtool
