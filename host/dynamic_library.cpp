/*
 * Loads a shared library and looks up functions in it by name, through the Windows loader or
 * dlopen. The constructor either obtains a handle or throws ToolError, so the lookups and the
 * destructor use handle_ without testing it. The free functions give a library's file name on the
 * platform and the running program's folder, an empty path when that can't be determined.
 */
#include "dynamic_library.h"

#include "tool_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace vrxtool {

#ifdef _WIN32

namespace {
std::string last_error_text() {
  // Read before anything else, since a later system call could replace the thread's last error.
  const DWORD code = GetLastError();
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, text, sizeof text, nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  return message + " (error " + std::to_string(code) + ")";
}

FARPROC find(HMODULE module, const char* name) {
  return module == nullptr ? nullptr : GetProcAddress(module, name);
}
}  // namespace

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path)
    : path_(path) {
  // With a full path, the library's own folder is searched for the DLLs it
  // imports (FTCSPI.dll beside VRX5120.dll), as for an application.
  const DWORD flags =
      path.has_parent_path() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
  handle_ = LoadLibraryExW(path.wstring().c_str(), nullptr, flags);
  if (handle_ == nullptr)
    throw ToolError(kExitNoLibrary,
                    "cannot load " + path.string() + ": " + last_error_text());
}

DynamicLibrary::~DynamicLibrary() {
  FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(find(static_cast<HMODULE>(handle_), name));
}

void* DynamicLibrary::dependency_symbol(const char* module,
                                        const char* name) const {
  // GetModuleHandleA finds only a module already loaded in the process and takes no reference to
  // it. When there is none it gives null, which find turns into a null symbol.
  const std::string file = std::string(module) + ".dll";
  return reinterpret_cast<void*>(find(GetModuleHandleA(file.c_str()), name));
}

std::string shared_library_name(const std::string& base) {
  return base + ".dll";
}

std::filesystem::path program_directory() {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, file, MAX_PATH);
  // A length of 0 is a failure, and MAX_PATH means the path was cut to fit the buffer, so its
  // parent could be the wrong folder.
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(file).parent_path();
}

#else

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path)
    : path_(path) {
  // RTLD_NOW resolves the library's functions at load, so a missing one fails here and not at its
  // first call. RTLD_LOCAL keeps its symbols from satisfying libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr)
    throw ToolError(kExitNoLibrary,
                    std::string("cannot load library: ") + dlerror());
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::symbol(const char* name) const {
  return dlsym(handle_, name);
}

// dlsym on a library handle searches the libraries it pulled in as well.
void* DynamicLibrary::dependency_symbol(const char* /*module*/,
                                        const char* name) const {
  return dlsym(handle_, name);
}

std::string shared_library_name(const std::string& base) {
  return "lib" + base + ".so";
}

std::filesystem::path program_directory() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : self.parent_path();
}

#endif

}  // namespace vrxtool
