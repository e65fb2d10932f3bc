#pragma once
// A module loaded at run time and its symbols bound by name, as a host such
// as LabVIEW binds them: LoadLibrary/GetProcAddress on Windows, dlopen/dlsym
// elsewhere.
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vrxtest {

class DynamicLibrary {
 public:
  explicit DynamicLibrary(const char* path) {
#ifdef _WIN32
    module_ = LoadLibraryA(path);
    if (module_ == nullptr)
      error_ = "LoadLibrary failed, error " + std::to_string(GetLastError());
#else
    module_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) error_ = dlerror();
#endif
  }
  ~DynamicLibrary() {
    if (module_ == nullptr) return;
#ifdef _WIN32
    FreeLibrary(module_);
#else
    dlclose(module_);
#endif
  }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  const std::string& error() const { return error_; }

  // The address of an export, or nullptr.
  const void* address(const char* name) const {
#ifdef _WIN32
    return reinterpret_cast<const void*>(GetProcAddress(module_, name));
#else
    return dlsym(module_, name);
#endif
  }

  // An export bound as a function of type Fn, or nullptr.
  template <typename Fn>
  Fn function(const char* name) const {
#ifdef _WIN32
    // Through void (*)(), which converts to every function pointer type.
    return reinterpret_cast<Fn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
#else
    return reinterpret_cast<Fn>(dlsym(module_, name));
#endif
  }

#ifdef _WIN32
  // An export bound by ordinal only.
  const void* address(unsigned ordinal) const {
    return reinterpret_cast<const void*>(
        GetProcAddress(module_, MAKEINTRESOURCEA(static_cast<WORD>(ordinal))));
  }
#endif

 private:
#ifdef _WIN32
  HMODULE module_ = nullptr;
#else
  void* module_ = nullptr;
#endif
  std::string error_;
};

}  // namespace vrxtest
