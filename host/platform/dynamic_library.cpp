#include "platform/dynamic_library.h"

#include "base/tool_error.h"
#include "core/core_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string_view>
#endif

namespace vrxtool {

#ifdef _WIN32

namespace {
std::string last_error_text(DWORD code) {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, text, sizeof text, nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  return message + " (error " + std::to_string(code) + ")";
}

// "Module not found" for a file that exists means that a DLL it imports is
// missing: for VRX5120.dll, FTCSPI.dll.
std::string load_error_text(const std::filesystem::path& path) {
  const DWORD code = GetLastError();
  std::string text = "cannot load ";
  text.append(printable_name(path.string()))
      .append(": ")
      .append(last_error_text(code));
  std::error_code error;
  if (code == ERROR_MOD_NOT_FOUND && std::filesystem::exists(path, error))
    text.append(
        "; a DLL that it imports was not found (VRX5120.dll needs an "
        "FTCSPI.dll beside it or on PATH)");
  return text;
}

FARPROC find(HMODULE module, const char* name) {
  return module == nullptr ? nullptr : GetProcAddress(module, name);
}
}  // namespace

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path)
    : path_(path) {
  // With a path, the library's own folder is searched for the DLLs it
  // imports (FTCSPI.dll beside VRX5120.dll), as for an application. That
  // search needs a fully qualified path ("/x" and "..\x" are not).
  DWORD flags = 0;
  std::filesystem::path file = path;
  if (path.has_parent_path()) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (!error) file = full;
    flags = LOAD_WITH_ALTERED_SEARCH_PATH;
  }
  handle_ = LoadLibraryExW(file.wstring().c_str(), nullptr, flags);
  if (handle_ == nullptr)
    throw ToolError(kExitNoLibrary, load_error_text(path));
}

DynamicLibrary::~DynamicLibrary() {
  FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(find(static_cast<HMODULE>(handle_), name));
}

// GetProcAddress looks at the module's own export table only.
void* DynamicLibrary::own_symbol(const char* name) const {
  return symbol(name);
}

void* DynamicLibrary::own_ordinal(unsigned ordinal) const {
  return reinterpret_cast<void*>(
      find(static_cast<HMODULE>(handle_), MAKEINTRESOURCEA(ordinal)));
}

void* DynamicLibrary::dependency_symbol(const char* module,
                                        const char* name) const {
  const std::string file = std::string(module) + ".dll";
  return reinterpret_cast<void*>(find(GetModuleHandleA(file.c_str()), name));
}

namespace {
std::string file_of(HMODULE module) {
  char file[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(module, file, MAX_PATH);
  return length == 0 || length == MAX_PATH ? std::string() : file;
}
}  // namespace

std::string DynamicLibrary::dependency_path(const char* module) const {
  const HMODULE found =
      GetModuleHandleA((std::string(module) + ".dll").c_str());
  return found == nullptr ? std::string() : file_of(found);
}

std::string DynamicLibrary::module_of(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module))
    return {};
  return file_of(module);
}

// The loader takes an imported DLL that is already loaded under the same
// name rather than search for it.
void DynamicLibrary::load_for_process(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (LoadLibraryExW((error ? path : full).wstring().c_str(), nullptr,
                     LOAD_WITH_ALTERED_SEARCH_PATH) == nullptr)
    throw ToolError(kExitNoLibrary, load_error_text(path));
}

std::string shared_library_name(const std::string& base) {
  return base + ".dll";
}

std::filesystem::path program_file() {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, file, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(file);
}

#else

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path)
    : path_(path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr)
    throw ToolError(kExitNoLibrary,
                    "cannot load library: " + printable_name(dlerror()));
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::symbol(const char* name) const {
  return dlsym(handle_, name);
}

// dlsym on a handle also searches the libraries it loaded: the symbol
// counts when the object that holds it is this library's own.
void* DynamicLibrary::own_symbol(const char* name) const {
  void* found = dlsym(handle_, name);
  link_map* own = nullptr;
  Dl_info info{};
  if (found == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &own) != 0 ||
      own == nullptr || dladdr(found, &info) == 0 ||
      info.dli_fname == nullptr || own->l_name == nullptr ||
      std::string_view(info.dli_fname) != own->l_name)
    return nullptr;
  return found;
}

void* DynamicLibrary::own_ordinal(unsigned /*ordinal*/) const {
  return nullptr;
}

// The loader resolves a library's references in the global scope first
// (the program and anything preloaded), then in the library's own
// dependency tree, which dlsym on its handle searches.
void* DynamicLibrary::dependency_symbol(const char* /*module*/,
                                        const char* name) const {
  if (void* global = dlsym(RTLD_DEFAULT, name)) return global;
  return dlsym(handle_, name);
}

std::string DynamicLibrary::dependency_path(const char* /*module*/) const {
  return {};
}

std::string DynamicLibrary::module_of(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

// In the global scope, a library loaded later that needs a library of this
// one's SONAME gets this one.
void DynamicLibrary::load_for_process(const std::filesystem::path& path) {
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr)
    throw ToolError(kExitNoLibrary,
                    "cannot load FTCSPI library: " + printable_name(dlerror()));
}

std::string shared_library_name(const std::string& base) {
  return "lib" + base + ".so";
}

std::filesystem::path program_file() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : self;
}

#endif

std::filesystem::path program_directory() {
  return program_file().parent_path();
}

std::string shown_module_path(const std::string& module) {
  const std::filesystem::path given(module);
  const std::filesystem::path normal = given.lexically_normal();
  std::error_code error;
  if (normal == given || !std::filesystem::equivalent(given, normal, error))
    return module;
  return normal.string();
}

std::filesystem::path shown_from_here(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  std::filesystem::path shown;
  if (!error) shown = std::filesystem::proximate(path, here, error);
  if (error || shown.empty() || *shown.begin() == "..") shown = path;
  return shown.lexically_normal().make_preferred();
}

}  // namespace vrxtool
