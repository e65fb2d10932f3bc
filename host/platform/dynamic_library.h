#pragma once
// A shared library loaded at run time, its symbols looked up by name: dlopen
// and dlsym on POSIX, LoadLibrary and GetProcAddress on Windows.
#include <filesystem>
#include <string>

namespace vrxtool {

class DynamicLibrary {
 public:
  // Throws ToolError (kExitNoLibrary) with the loader's reason.
  explicit DynamicLibrary(const std::filesystem::path& path);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The symbol, or nullptr when the library does not define it.
  void* symbol(const char* name) const;
  // The symbol if this library's own file exports it (not a library it
  // loaded), else nullptr.
  void* own_symbol(const char* name) const;
  // Windows: the export at that ordinal, else nullptr. POSIX: nullptr.
  void* own_ordinal(unsigned ordinal) const;
  // The symbol from a library that this one loaded, or nullptr. POSIX: as
  // the loader resolved this library's own references, preloaded libraries
  // first, then its dependency tree. Windows: from the named module.
  void* dependency_symbol(const char* module, const char* name) const;
  // Windows: the file of the named module ("FTCSPI" for FTCSPI.dll) if it is
  // loaded, else "".
  std::string dependency_path(const char* module) const;
  // The file of the loaded module that holds address, or "".
  static std::string module_of(const void* address);
  // Loads a library by path for the rest of the process, where libraries
  // loaded later find it: their need for a library of that name is then met
  // by it. Throws ToolError (kExitNoLibrary) with the loader's reason.
  static void load_for_process(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  void* handle_ = nullptr;
};

// The library's file name on this platform ("libVRX5120.so", "VRX5120.dll").
std::string shared_library_name(const std::string& base);
// The running program's file, and the directory it was started from.
std::filesystem::path program_file();
std::filesystem::path program_directory();
// A loaded module's path for messages: "bin/../lib/x.so" (as the loader
// names a library found through $ORIGIN/../lib) shown as "lib/x.so" when
// both name the same file; otherwise unchanged.
std::string shown_module_path(const std::string& module);
// A file of the program's install or build tree as the user would type it
// from the current folder: relative when it lies below that folder
// ("build/native/ftdi/libFTCSPI.so", "examples\\demo-config.json"), else as
// given; normalised, with this platform's separators.
std::filesystem::path shown_from_here(const std::filesystem::path& path);

}  // namespace vrxtool
