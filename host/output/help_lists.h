#pragma once
// The blocks and fields each subcommand takes, for its --help: from the
// same field tables the commands use.
#include <string>
#include <string_view>
#include <vector>

namespace vrxtool {

// "COMMon TXCFG ...": the names, separated by blanks.
std::string block_names(const std::vector<std::string_view>& blocks);

std::string set_help_footer();
std::string read_help_footer();
std::string write_help_footer();

}  // namespace vrxtool
