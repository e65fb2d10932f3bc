#include "ftcspi/simulated_ftcspi.h"

#include <string>
#include <vector>

namespace vrxtool {

namespace {

constexpr const char* kModule = "FTCSPI";

// The module whose transfers the VRX5120 library calls. On Linux another
// libFTCSPI.so (given with --ftcspi, with no SONAME or another one) can be
// loaded beside the simulated one, which then sees none of the transfers.
// FTCSPI.dll is one module by its name.
std::string transfer_module(const DynamicLibrary& library) {
#ifdef _WIN32
  return library.dependency_path(kModule);
#else
  void* write = library.dependency_symbol(kModule, "ftcspi_write");
  return write == nullptr ? std::string() : DynamicLibrary::module_of(write);
#endif
}

// A build tree: CMake's cache in this program's folder (build/native) or
// the one above it (build/win32/bin). Only there is the FTCSPI beside this
// program the simulated one: beside an installed vrx5120.exe may sit the
// vendor's FTCSPI.dll, and the tests' vendor-like FTCSPI has a folder of its
// own.
bool runs_from_build_tree(const std::filesystem::path& program) {
  std::error_code error;
  return std::filesystem::is_regular_file(program / "CMakeCache.txt", error) ||
         std::filesystem::is_regular_file(program / ".." / "CMakeCache.txt",
                                          error);
}

}  // namespace

std::optional<std::filesystem::path> find_simulated_ftcspi() {
  const std::string file = shared_library_name(kModule);
  const std::filesystem::path program = program_directory();
  std::error_code error;
  std::vector<std::filesystem::path> candidates = {
#ifdef _WIN32
      program / ".." / "simulator" / file,
#else
      program / ".." / "lib" / "vrx5120" / "simulator" / file,
#endif
  };
  if (runs_from_build_tree(program)) candidates.push_back(program / file);
  for (const std::filesystem::path& candidate : candidates)
    if (std::filesystem::is_regular_file(candidate, error))
      return candidate.lexically_normal();
  return std::nullopt;
}

bool is_simulated_ftcspi(const DynamicLibrary& library) {
  const std::string module = transfer_module(library);
  const auto simulator = find_simulated_ftcspi();
  std::error_code error;
  return !module.empty() && simulator &&
         std::filesystem::equivalent(module, *simulator, error);
}

}  // namespace vrxtool
