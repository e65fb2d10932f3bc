#pragma once
// The blocks and fields each subcommand takes, for its --help: from the
// same field tables the commands use.
#include <string>

namespace vrxtool {

std::string set_help_footer();
std::string read_help_footer();
std::string write_help_footer();

}  // namespace vrxtool
