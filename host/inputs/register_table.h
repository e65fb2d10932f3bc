#pragma once
// A register table file, read and checked whole by the core before anything
// is sent.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vrxtool {

struct TableRow {
  int line;              // in the file, from 1
  std::uint8_t command;  // sent unchanged as the command byte
  std::uint8_t value;    // the one data byte
};

struct ExpectedRegister {
  std::uint8_t value;
  int line;  // of the last row that writes it
};

struct RegisterTable {
  std::vector<TableRow> rows;
  std::vector<std::string> warnings;  // "file:line: ..." for odd but valid rows
  // What a read-back should find: register -> value.
  std::map<std::uint8_t, ExpectedRegister> expected;
};

// Throws ToolError (kExitBadInput) listing every bad line as "file:line: what
// is wrong". "-" is standard input.
RegisterTable read_register_table(const std::filesystem::path& path);

// The same from text already in memory; name is used in the messages.
RegisterTable parse_register_table(const std::string& text,
                                   const std::string& name);

}  // namespace vrxtool
