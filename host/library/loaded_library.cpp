#include "library/loaded_library.h"

#include "base/tool_error.h"
#include "ftcspi/ftcspi_choice.h"

namespace vrxtool {

std::filesystem::path default_library_path() {
  const std::string file = shared_library_name("VRX5120");
  const std::filesystem::path beside = program_directory() / file;
  std::error_code error;
  return std::filesystem::exists(beside, error) ? beside
                                                : std::filesystem::path(file);
}

namespace {

// The loader names the libFTCSPI.so it misses (Linux); a VRX5120.dll that
// is there misses a DLL it imports (Windows): then the ways to give one.
bool misses_ftcspi(const std::string& message) {
  return message.find("FTCSPI") != std::string::npos ||
         message.find("a DLL that it imports") != std::string::npos;
}

}  // namespace

LoadedLibrary::LoadedLibrary(const std::string& path) try
    : library_(path.empty() ? default_library_path()
                            : std::filesystem::path(path)),
      api_(bind_library_api(library_)) {
} catch (const ToolError& e) {
  if (e.status() != kExitNoLibrary || !misses_ftcspi(e.message())) throw;
  throw ToolError(e.status(), e.message() + "; " + ftcspi_choices_hint());
}

}  // namespace vrxtool
