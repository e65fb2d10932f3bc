/*
 * Cuts the text of a table into numbered lines and a line into cells, and tells whether a cell is
 * made of words. The lines and cells are views into the caller's text, so that text must outlive
 * them.
 */
#include "inputs/table_lines.h"

#include <algorithm>

namespace vrxcore {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::string_view kBlanks = " \t";

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A spreadsheet may quote its cells.
std::string_view unquote(std::string_view cell) {
  // The size check keeps a lone '"', which is both front and back, from being taken as a pair.
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
    return trim_blanks(cell.substr(1, cell.size() - 2));
  return cell;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::vector<TableLine> split_lines(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::vector<TableLine> lines;
  int number = 1;
  // A line end that closes the text adds no empty line after it, while "a\n\nb" gives three lines,
  // so the numbers match an editor's.
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    lines.push_back({number++, text.substr(0, end)});
    if (end == std::string_view::npos) break;
    const bool crlf =
        text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

std::vector<std::string_view> split_cells(std::string_view line) {
  // Once a ',' or ';' is present, tabs are mere blanks to trim: "1,\t2" gives "1" and "2".
  const bool marked = line.find_first_of(",;") != std::string_view::npos;
  const std::string_view delimiters = marked ? ",;" : "\t";
  std::vector<std::string_view> cells;
  // Pushes before it tests for the end, so an empty line gives one empty cell. "1,,2" keeps its
  // empty middle cell, while tabs in a row are skipped together; std::min stops that skip at the
  // end of the line.
  for (;;) {
    const auto end = line.find_first_of(delimiters);
    cells.push_back(unquote(trim_blanks(line.substr(0, end))));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
    // A run of tabs is one delimiter.
    if (!marked)
      line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
  }
  return cells;
}

bool is_word_cell(std::string_view cell) {
  if (cell.empty() || !letter(cell.front()) || !letter(cell.back()))
    return false;
  // "Data Byte" passes; "a--b" fails at the second '-', which has no letter before it.
  for (std::size_t i = 1; i < cell.size(); ++i) {
    const char c = cell[i];
    if (letter(c)) continue;
    const bool joint = c == ' ' || c == '_' || c == '-';
    if (!joint || !letter(cell[i - 1])) return false;  // single joints only
  }
  return true;
}

}  // namespace vrxcore
