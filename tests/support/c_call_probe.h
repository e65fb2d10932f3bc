#pragma once
// Calls a function the way LabVIEW's "C" calling convention setting does
// (arguments pushed right to left, the caller removes them afterwards) and
// reports how many bytes the callee removed itself: 0 for a __cdecl
// function, 4 per argument word for a __stdcall one. Only 32-bit x86, where
// the two conventions differ.
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define VRXTEST_HAS_C_CALL_PROBE 1

extern "C" std::uint32_t vrxtest_c_call_probe(const void* fn,
                                              const std::uint32_t* args,
                                              std::uint32_t count,
                                              std::int32_t* result);
#endif
