#pragma once
// A register table file: one row per line, command byte and data byte,
// checked as a whole before anything is sent.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace vrxcore {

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
// skipped; a first line without any number is a header. Throws CoreError
// (kExitBadInput) listing every bad line as "file:line: what is wrong".
// name is used in the messages.
RegisterTable parse_register_table(const std::string& text,
                                   const std::string& name);

// Rows given as [command, data] pairs, each cell a number or its text, row
// N at "name:N: ".
RegisterTable table_of_rows(const nlohmann::json& rows,
                            const std::string& name);

}  // namespace vrxcore
