#include "ftcspi/simulated_ftcspi.h"

#include <string>

namespace vrxtool {

namespace {

constexpr const char* kModule = "FTCSPI";
// Exported by the simulated FTCSPI alone.
constexpr const char* kSimulatorMark = "vrxsim_reset";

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

}  // namespace

std::optional<std::filesystem::path> find_simulated_ftcspi(
    const std::filesystem::path& library) {
  const std::string file = shared_library_name(kModule);
  const std::filesystem::path program = program_directory();
  std::error_code error;
  // A library named without a folder is found by the loader's search: no
  // folder of its own to look in (never the current one).
  const std::filesystem::path beside_library =
      library.has_parent_path()
          ? std::filesystem::absolute(library, error).parent_path() / file
          : program / file;
  const std::filesystem::path candidates[] = {
      beside_library,
      program / file,
#ifdef _WIN32
      program / ".." / "simulator" / file,
#else
      program / ".." / "lib" / "vrx5120" / "simulator" / file,
#endif
  };
  for (const std::filesystem::path& candidate : candidates) {
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    try {
      const DynamicLibrary probe(candidate);
      if (probe.symbol(kSimulatorMark) != nullptr)
        return candidate.lexically_normal();
    } catch (const std::exception&) {
      // Not loadable here: the next one.
    }
  }
  return std::nullopt;
}

bool is_simulated_ftcspi(const DynamicLibrary& library) {
  const std::string module = transfer_module(library);
  if (module.empty()) return false;
  void* mark = library.dependency_symbol(kModule, kSimulatorMark);
  return mark != nullptr && DynamicLibrary::module_of(mark) == module;
}

}  // namespace vrxtool
