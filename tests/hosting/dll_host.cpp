// A host that uses VRX5120.dll as LabVIEW does: it is not linked to the DLL,
// loads it by path from a folder of its own with FTCSPI.dll beside it, binds
// the exports by name and calls them with the C calling convention.
// Usage: dll_host <folder>\VRX5120.dll; exit status 0 when all is well.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "VRX5120.h"
#include "export_list.h"
#include "sim/vrx5120_sim.h"

namespace {

#define VRXTEST_NAME(name) #name,
constexpr const char* kExports[] = {VRX5120_EXPORTS(VRXTEST_NAME)};
#undef VRXTEST_NAME

int failures = 0;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++failures;
}

template <typename Fn>
Fn bind(HMODULE module, const char* export_name) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, export_name)));
}

// The folder part of a module's path, with the trailing separator.
void folder_of(HMODULE module, char* out, DWORD size) {
  const DWORD length = GetModuleFileNameA(module, out, size);
  out[length < size ? length : 0] = '\0';
  char* separator = std::strrchr(out, '\\');
  if (separator != nullptr) separator[1] = '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dll_host <path of VRX5120.dll>\n");
    return 2;
  }
  check(GetModuleHandleA("FTCSPI.dll") == nullptr, "FTCSPI.dll loaded early");
  // LabVIEW loads a DLL by its full path, so that its dependencies are found
  // beside it.
  char path[MAX_PATH];
  const DWORD length = GetFullPathNameA(argv[1], MAX_PATH, path, nullptr);
  check(length > 0 && length < MAX_PATH, "full path of the DLL");
  HMODULE dll = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (dll == nullptr) {
    std::fprintf(stderr, "FAILED: LoadLibraryEx(%s), error %lu\n", path,
                 GetLastError());
    return 1;
  }
  for (const char* export_name : kExports)
    check(GetProcAddress(dll, export_name) != nullptr, export_name);

  // FTCSPI.dll came in with VRX5120.dll, from the same folder.
  HMODULE ftcspi = GetModuleHandleA("FTCSPI.dll");
  check(ftcspi != nullptr, "FTCSPI.dll bound when VRX5120.dll loaded");
  if (ftcspi == nullptr) return 1;
  char dll_folder[MAX_PATH];
  char ftcspi_folder[MAX_PATH];
  folder_of(dll, dll_folder, MAX_PATH);
  folder_of(ftcspi, ftcspi_folder, MAX_PATH);
  check(std::strcmp(dll_folder, ftcspi_folder) == 0,
        "FTCSPI.dll taken from beside VRX5120.dll");

  // The worked example: TXCFG limits 9 and 7 to 4 and 3 and sends 01 b3.
  // Declared __cdecl here, whatever the header says: LabVIEW's "C" setting.
  using TxcfgFn = int32_t(__cdecl*)(uint32_t, STTXCFG*, OUTTXCFG*);
  const auto txcfg = bind<TxcfgFn>(dll, "TXCFG");
  const auto reset = bind<void (*)()>(ftcspi, "vrxsim_reset");
  // 0x1234abcd was never opened: the simulated FTCSPI is told to take it.
  const auto strict_handles =
      bind<void (*)(int32_t)>(ftcspi, "vrxsim_strict_handles");
  const auto get_call =
      bind<int32_t (*)(uint32_t, vrxsim_call*)>(ftcspi, "vrxsim_get_call");
  check(txcfg != nullptr && reset != nullptr && get_call != nullptr &&
            strict_handles != nullptr,
        "TXCFG and the simulator's control API bound by name");
  if (txcfg == nullptr || reset == nullptr || get_call == nullptr ||
      strict_handles == nullptr)
    return 1;
  reset();
  strict_handles(0);
  STTXCFG in = {1, 0, 1, 9, 7};
  OUTTXCFG out = {0, 0};
  check(txcfg(0x1234abcd, &in, &out) == 0, "TXCFG returns 0");
  check(in.b4_2 == 4 && in.b1_0 == 3, "limited fields written back");
  check(out.command == 0x01 && out.bits7_0 == 0xb3, "OUTTXCFG holds 01 b3");
  vrxsim_call call;
  check(get_call(0, &call) == 0 && call.kind == VRXSIM_WRITE &&
            call.handle == 0x1234abcd && call.control_byte == 0x01 &&
            call.data_bytes == 1 && call.data[0] == 0xb3,
        "one write call sent 01 b3 on the handle");
  check(get_call(1, &call) != 0, "no further call");

  FreeLibrary(dll);
  check(GetModuleHandleA("VRX5120.dll") == nullptr, "VRX5120.dll unloads");
  if (failures == 0)
    std::printf("VRX5120.dll works from a LabVIEW-like host\n");
  return failures == 0 ? 0 : 1;
}
