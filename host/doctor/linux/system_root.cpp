/*
 * Puts the root folder named in the environment, when there is one, before an absolute path.
 */
#include "doctor/linux/system_root.h"

#include <optional>
#include <string>

#include "platform/environment.h"

namespace vrxtool::doctor {

std::filesystem::path system_path(std::string_view absolute) {
  const std::optional<std::string> root =
      environment_value(kSystemRootVariable);
  if (!root || root->empty()) return std::filesystem::path(absolute);
  // Joined as text: the path operator / would drop the root before an absolute path.
  return std::filesystem::path(*root + std::string(absolute));
}

}  // namespace vrxtool::doctor
