#include "output/help_lists.h"

#include <sstream>

#include "base/hex_text.h"
#include "chip/run_lookup.h"
#include "core/core_blocks.h"
#include "core/core_text.h"

namespace vrxtool {

namespace {

constexpr std::size_t kWidth = 78;
constexpr std::size_t kNameColumn = 19;

// "  NAME              word word ..." wrapped under the first word.
std::string entry(const std::string& name, const std::string& words) {
  std::string text = "  " + name;
  // "TXCFG" with its indent takes 7 columns and gets 12 blanks. A name that reaches column 19 or
  // beyond still gets one blank, and its words start further right.
  text.append(text.size() < kNameColumn ? kNameColumn - text.size() : 1, ' ');
  std::size_t column = text.size();
  std::istringstream in(words);
  std::string word;
  bool first = true;
  while (in >> word) {
    // At column 70 a word of 7 letters ends exactly at 78 and stays; one of 8 wraps. The first
    // word is never wrapped, however long.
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

std::string blocks_and_fields(const std::vector<BlockFields>& blocks) {
  std::string text;
  for (const BlockFields& block : blocks) {
    std::string fields;
    for (const std::string& field : block.fields)
      fields.append(fields.empty() ? "" : " ").append(field);
    text += entry(block.name, fields);
  }
  return text;
}

}  // namespace

std::string set_help_footer() {
  return "Blocks and their fields (fields not given are 0; --zero sends a "
         "block with none):\n" +
         blocks_and_fields(set_blocks());
}

std::string write_help_footer() {
  return "Records and their fields:\n" + blocks_and_fields(write_blocks());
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
  for (const RunLayout* run : vrx::blocks::kTestRegisterRuns)
    runs.append(runs.empty() ? "" : " ").append(run->name);
  return text + entry(test_register_block(), "all of " + runs);
}

}  // namespace vrxtool
