#include "platform/stdcall_names.h"

namespace vrxtool {

std::array<std::string, 2> stdcall_decorations(const char* name,
                                               unsigned bytes) {
  // Built by append: GCC 12's -Wrestrict misfires on "lit" + string&&.
  std::string plain(name);
  plain.append("@").append(std::to_string(bytes));
  std::string underscored("_");
  underscored.append(plain);
  return {underscored, plain};
}

}  // namespace vrxtool
