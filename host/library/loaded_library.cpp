#include "library/loaded_library.h"

namespace vrxtool {

std::filesystem::path default_library_path() {
  const std::string file = shared_library_name("VRX5120");
  const std::filesystem::path beside = program_directory() / file;
  std::error_code error;
  return std::filesystem::exists(beside, error) ? beside
                                                : std::filesystem::path(file);
}

LoadedLibrary::LoadedLibrary(const std::string& path)
    : library_(path.empty() ? default_library_path()
                            : std::filesystem::path(path)),
      api_(bind_library_api(library_)) {}

}  // namespace vrxtool
