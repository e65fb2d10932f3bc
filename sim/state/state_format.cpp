#include "sim/state/state_format.h"

#include <cstdio>
#include <cstdlib>

#include "sim/state/numbers.h"

namespace vrxsim {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::string_view kStateMagic = "vrx5120-sim-state";

// The words are views into line, so its characters must outlive them. Runs of blanks count as one
// separator, and a blank line gives no words.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    const std::size_t end = line.find_first_of(" \t", at);
    words.push_back(line.substr(at, end - at));
    if (end == std::string_view::npos) return words;
    at = end;
  }
}

std::string quoted(std::string_view word) {
  std::string text = "'";
  // At most 40 characters are shown, so a file of another kind can't flood the error message.
  text.append(word.substr(0, 40));
  if (word.size() > 40) text += "...";
  return text += "'";
}

std::size_t offset_in(std::string_view whole, std::string_view part) {
  return static_cast<std::size_t>(part.data() - whole.data());
}

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Takes off one '\r', so that files with Windows line ends read like others.
std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool is_comment(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

// The exact reverse of the split in parse. A final line end is an empty last element: {"a", ""}
// gives "a\n" and {"a"} gives "a".
std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

// The length is the same for all locations and values, so a new journal line covers the old one
// exactly. Location 0x12 with first registers 0 and 0xb3 starts "@0x00000012 00 b3".
std::string adapter_line(std::uint32_t location, const RegisterFile& file) {
  char text[16];
  std::snprintf(text, sizeof text, "@0x%08x", static_cast<unsigned>(location));
  std::string line = text;
  for (const std::uint8_t byte : file) {
    std::snprintf(text, sizeof text, " %02x", static_cast<unsigned>(byte));
    line += text;
  }
  return line;
}

bool parse_adapter_line(std::string_view line, std::uint32_t* location,
                        RegisterFile* file, std::string* error) {
  const auto words = words_of(without_cr(line));
  if (words.empty() || words[0].front() != '@') {
    *error = (words.empty() ? std::string("''") : quoted(words[0])) +
             " is not an adapter's @location";
    return false;
  }
  std::string why;
  const auto value = parse_number(words[0].substr(1), UINT32_MAX,
                                  offset_in(line, words[0]) + 1, &why);
  if (!value) {
    *error = "bad adapter location " + quoted(words[0]) + ": " + why;
    return false;
  }
  *location = static_cast<std::uint32_t>(*value);
  if (words.size() < 1 + file->size()) {
    *error =
        "too few registers (" + std::to_string(words.size() - 1) + " of 32)";
    return false;
  }
  if (words.size() > 1 + file->size()) {
    *error =
        "too many registers (" + std::to_string(words.size() - 1) + " of 32)";
    return false;
  }
  for (std::size_t i = 0; i < file->size(); ++i) {
    const std::string_view word = words[i + 1];
    if (word.size() != 2 || !hex_digit(word[0]) || !hex_digit(word[1])) {
      *error =
          "register 0x" +
          [&] {
            char text[8];
            std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(i));
            return std::string(text);
          }() +
          " is " + quoted(word) + ", not two hex digits";
      return false;
    }
    (*file)[i] = static_cast<std::uint8_t>(
        std::strtoul(std::string(word).c_str(), nullptr, 16));
  }
  return true;
}

bool StateText::parse(const std::string& text, const std::string& name,
                      std::string* error) {
  lines_.clear();
  adapter_lines_.clear();
  registers_.clear();
  has_header_ = false;
  // Split at every '\n': joined with '\n' again they give text exactly.
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find('\n', at);
    lines_.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  const auto fail = [&](std::size_t line, const std::string& why) {
    *error = name + ":" + std::to_string(line + 1) + ": " + why;
    return false;
  };
  bool only_blank = true;
  for (const std::string& line : lines_)
    if (words_of(without_cr(line)).size() != 0) only_blank = false;
  if (only_blank) return true;  // holds no adapter yet: gets a header
  // NUL in a text file: a file of another kind, or a line cut short.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (const auto nul = lines_[i].find('\0'); nul != std::string::npos)
      return fail(
          i, character_at(lines_[i], nul) + " is a NUL byte: not a text file");
  std::string_view header = without_cr(lines_[0]);
  if (header.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    header.remove_prefix(kByteOrderMark.size());  // as tables take one
  const auto words = words_of(header);
  if (words.size() != 2 || words[0] != kStateMagic || words[1] != "2") {
    if (words.size() == 2 && words[0] == kStateMagic)
      return fail(0, "format version " + quoted(words[1]) +
                         "; this simulated FTCSPI reads version 2 (" +
                         kStateHeader + ")");
    return fail(0, std::string("no '") + kStateHeader +
                       "' header: not a state file of the simulated FTCSPI, or "
                       "one of an earlier format (keyed by device handle); "
                       "remove it to start afresh");
  }
  has_header_ = true;
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    if (is_comment(without_cr(lines_[i]))) continue;
    std::uint32_t location = 0;
    RegisterFile file{};
    std::string why;
    if (!parse_adapter_line(lines_[i], &location, &file, &why))
      return fail(i, why);
    const auto [first, added] = adapter_lines_.emplace(location, i);
    if (!added)
      return fail(i, "a second line for adapter " +
                         adapter_line(location, file).substr(0, 11) +
                         " (the first is line " +
                         std::to_string(first->second + 1) + ")");
    registers_[location] = file;
  }
  return true;
}

std::optional<RegisterFile> StateText::registers(std::uint32_t location) const {
  const auto found = registers_.find(location);
  if (found == registers_.end()) return std::nullopt;
  return found->second;
}

std::string StateText::with(std::uint32_t location,
                            const RegisterFile& file) const {
  std::vector<std::string> lines = lines_;
  const auto found = adapter_lines_.find(location);
  if (found != adapter_lines_.end()) {
    // Written by hand ("@0401", blanks): kept as it is while it holds these.
    if (registers_.at(location) == file) return join(lines);
    // Keeps a Windows line end where the line had one.
    std::string& line = lines[found->second];
    const bool cr = !line.empty() && line.back() == '\r';
    line = adapter_line(location, file) + (cr ? "\r" : "");
  } else {
    bool all_zero = true;
    for (const std::uint8_t byte : file) all_zero = all_zero && byte == 0;
    if (all_zero) return join(lines);
    if (!has_header_) lines = {kStateHeader, kStateComment, ""};
    // Before the final line end, or after the last line if it has none.
    if (lines.back().empty())
      lines.insert(lines.end() - 1, adapter_line(location, file));
    else
      lines.insert(lines.end(), {adapter_line(location, file), ""});
  }
  return join(lines);
}

}  // namespace vrxsim
