/*
 * Works on the words CLI11 left over after parsing. The first that does not look like an option is
 * taken for the mistyped command, and an edit distance to each subcommand's name picks the
 * suggestion. Nothing is printed or thrown here: the caller gets the message or nullopt.
 */
#include "run/unknown_command.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/core_text.h"

namespace vrxtool {

namespace {

// Edits (insert, remove, replace, swap two neighbours) from a to b.
std::size_t distance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b.
  std::vector<std::vector<std::size_t>> d(
      a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two swapped neighbours cost one edit, not two replacements: "aplpy" is 1 from "apply".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// At most a third of a command's letters wrong (one in "set"), and the
// word not far longer than any command.
constexpr std::size_t kLongestWord = 40;

}  // namespace

std::optional<std::string> unknown_command_message(const CLI::App& app) {
  if (!app.get_subcommands().empty()) return std::nullopt;
  const std::vector<std::string> extras = app.remaining();
  const auto word =
      std::find_if(extras.begin(), extras.end(), [](const std::string& extra) {
        return extra.empty() || extra[0] != '-';
      });
  if (word == extras.end()) return std::nullopt;
  std::string names;
  std::string nearest;
  std::size_t best = 0;
  // The empty filter gives every subcommand; the call without arguments above gives those parsed.
  for (const CLI::App* command : app.get_subcommands({})) {
    const std::string& name = command->get_name();
    names.append(names.empty() ? "" : " ").append(name);
    if (word->size() > kLongestWord) continue;
    const std::size_t edits = distance(*word, name);
    // For "apply" the limit is max(1, 5 / 3) = 1, so "aply" passes. A tie keeps the earlier
    // command.
    if (edits <= std::max<std::size_t>(1, name.size() / 3) &&
        (nearest.empty() || edits < best)) {
      nearest = name;
      best = edits;
    }
  }
  std::string message = "unknown command '" + printable_name(*word) +
                        "' (commands: " + names + ")";
  if (!nearest.empty()) message += "; did you mean " + nearest + "?";
  return message;
}

}  // namespace vrxtool
