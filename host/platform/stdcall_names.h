#pragma once
// The names a 32-bit Windows DLL built without a .def exports a __stdcall
// function under: _Name@bytes (or Name@bytes), bytes being what the callee
// removes from the stack, each argument rounded up to 4 bytes. The bytes
// come from the declared function type, so a name follows its declaration.
#ifdef _WIN32
#include <array>
#include <string>

namespace vrxtool {

template <typename>
struct StdcallArgumentBytes;
template <typename Result, typename... Arguments>
struct StdcallArgumentBytes<Result(__stdcall*)(Arguments...)> {
  static constexpr unsigned value =
      (0u + ... + ((sizeof(Arguments) + 3) & ~3u));
};

// The bytes of arguments of a __stdcall function pointer type.
template <typename Function>
constexpr unsigned kStdcallArgumentBytes =
    StdcallArgumentBytes<Function>::value;

static_assert(kStdcallArgumentBytes<void(__stdcall*)()> == 0);
static_assert(kStdcallArgumentBytes<void(__stdcall*)(char, short)> == 8,
              "each argument takes at least one 4-byte slot");
static_assert(kStdcallArgumentBytes<int(__stdcall*)(unsigned*, double)> ==
                  sizeof(unsigned*) + 8,
              "an 8-byte argument takes two slots");

// name's decorations for bytes of arguments: "_name@bytes", "name@bytes".
std::array<std::string, 2> stdcall_decorations(const char* name,
                                               unsigned bytes);

}  // namespace vrxtool
#endif
