#include <algorithm>
#include <stdexcept>

#include "commands/command.h"

namespace vrxtool {

namespace {

// Filled while statics are initialised, in whatever order the files come.
std::vector<CommandEntry>& entries() {
  static std::vector<CommandEntry> list;
  return list;
}

}  // namespace

int Command::run(Session& /*session*/) {
  throw std::logic_error("this command runs without a chip");
}

int Command::run(const GlobalOptions& /*options*/, std::ostream& /*out*/) {
  throw std::logic_error("this command runs on a chip");
}

void register_command(const CommandEntry& entry) { entries().push_back(entry); }

std::vector<CommandEntry> registered_commands() {
  std::vector<CommandEntry> list = entries();
  std::stable_sort(list.begin(), list.end(),
                   [](const CommandEntry& a, const CommandEntry& b) {
                     return a.order < b.order;
                   });
  return list;
}

}  // namespace vrxtool
