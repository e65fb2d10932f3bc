#pragma once
// The VRX5120 library loaded for the run, its exports bound.
#include <filesystem>
#include <string>

#include "library/library_api.h"
#include "platform/dynamic_library.h"

namespace vrxtool {

class LoadedLibrary {
 public:
  // path "": default_library_path(). Throws ToolError (kExitNoLibrary).
  explicit LoadedLibrary(const std::string& path);

  const DynamicLibrary& library() const { return library_; }
  const LibraryApi& api() const { return api_; }
  std::string path() const { return library_.path().string(); }

 private:
  DynamicLibrary library_;
  LibraryApi api_;
};

// The library file the tool loads when --library is not given: the one
// next to the program, else its name for the loader's search.
std::filesystem::path default_library_path();

}  // namespace vrxtool
