#include "output/help_lists.h"

#include <sstream>

#include "base/numbers.h"
#include "chip/record_fields.h"
#include "chip/register_layout.h"

namespace vrxtool {

namespace {

constexpr std::size_t kWidth = 78;
constexpr std::size_t kNameColumn = 19;

// "  NAME              word word ..." wrapped under the first word.
std::string entry(const std::string& name, const std::string& words) {
  std::string text = "  " + name;
  text.append(text.size() < kNameColumn ? kNameColumn - text.size() : 1, ' ');
  std::size_t column = text.size();
  std::istringstream in(words);
  std::string word;
  bool first = true;
  while (in >> word) {
    if (!first && column + 1 + word.size() > kWidth) {
      text += "\n" + std::string(kNameColumn, ' ');
      column = kNameColumn;
    } else if (!first) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    first = false;
  }
  return text + "\n";
}

std::string blocks_and_fields(const std::vector<std::string_view>& blocks,
                              bool for_write) {
  std::string text;
  for (const std::string_view block : blocks)
    text +=
        entry(std::string(block), field_names(block_fields(block, for_write)));
  return text;
}

}  // namespace

std::string block_names(const std::vector<std::string_view>& blocks) {
  std::string names;
  for (const std::string_view block : blocks)
    names.append(names.empty() ? "" : " ").append(block);
  return names;
}

std::string set_help_footer() {
  return "Blocks and their fields (fields not given are 0; --zero sends a "
         "block with none):\n" +
         blocks_and_fields(set_blocks(), false);
}

std::string write_help_footer() {
  return "Records and their fields:\n" +
         blocks_and_fields(write_blocks(), true);
}

std::string read_help_footer() {
  std::string text =
      "Blocks and the fields their registers are decoded into:\n";
  for (const RunLayout* run : register_runs()) {
    std::string fields;
    for (const auto& field : run->fields)
      fields.append(fields.empty() ? "" : " ").append(field.name());
    text += entry(std::string(run->name), hex(run->address) + ": " + fields);
  }
  std::string runs;
  for (const RecordField* field : block_fields(test_register_block(), false))
    if (field->run != nullptr &&
        runs.find(field->run->name) == std::string::npos)
      runs.append(runs.empty() ? "" : " ").append(field->run->name);
  return text + entry(std::string(test_register_block()), "all of " + runs);
}

}  // namespace vrxtool
