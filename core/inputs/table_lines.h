#pragma once
// How a register table file falls into lines and cells, as spreadsheets and
// editors write them.
#include <string_view>
#include <vector>

namespace vrxcore {

struct TableLine {
  int number;  // from 1
  std::string_view text;
};

// LF, CRLF and CR each end a line; a UTF-8 byte order mark at the start is
// skipped.
std::vector<TableLine> split_lines(std::string_view text);

// The cells of a line, trimmed of blanks (spaces, tabs) and of quotes around
// them. A line with ',' or ';' is cut at each of them, with any blanks
// around them; a line with neither is cut at each run of tabs.
std::vector<std::string_view> split_cells(std::string_view line);

// Blanks and tabs around text removed.
std::string_view trim_blanks(std::string_view text);

// A header cell: words of letters joined by single blanks, '_' or '-'
// ("command", "Data Byte"), no digits.
bool is_word_cell(std::string_view cell);

}  // namespace vrxcore
