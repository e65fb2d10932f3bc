#pragma once
// A first word that names no command (`vrx5120 aply x`): said as such,
// with the nearest command's name, in place of CLI11's list of the
// arguments it did not expect.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace vrxtool {

// The message when parsing app ended in words it did not expect and no
// command was given: "unknown command 'aply' (commands: ...); did you mean
// apply?". nullopt when a command was given or every extra word is an
// option.
std::optional<std::string> unknown_command_message(const CLI::App& app);

}  // namespace vrxtool
