#pragma once
// The process's environment, as libraries loaded later read it.
#include <optional>
#include <string>

namespace vrxtool {

std::optional<std::string> environment_value(const std::string& name);
void set_environment(const std::string& name, const std::string& value);
void unset_environment(const std::string& name);

}  // namespace vrxtool
