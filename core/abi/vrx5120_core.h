/* The front-end core's C ABI, private to the vrx5120 tool and the Python
 * package, versioned by the package: a request is a JSON object naming its
 * "op" (the ops: dispatch.cpp's table, each in ops_*.cpp), its answer a JSON
 * object with "ok" and the op's fields, or on a refusal "exit" (the tool's
 * exit status), "message", "lines", "line", "field" and "block". */
#ifndef VRX5120_CORE_H
#define VRX5120_CORE_H

#include <stddef.h>

#if defined(_WIN32)
#if defined(VRX5120_CORE_BUILD)
#define VRX5120_CORE_API __declspec(dllexport)
#else
#define VRX5120_CORE_API __declspec(dllimport)
#endif
#define VRX5120_CORE_CALL __cdecl
#else
#define VRX5120_CORE_API __attribute__((visibility("default")))
#define VRX5120_CORE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The ABI's number: 1. A caller refuses a core of another number. */
VRX5120_CORE_API int VRX5120_CORE_CALL vrx5120_core_abi(void);
/* The project version, "1.0.0". */
VRX5120_CORE_API const char* VRX5120_CORE_CALL vrx5120_core_version(void);
/* request: a UTF-8 JSON object with "op" and its arguments; data: raw
 * bytes (an input file, a file to write), any bytes. Returns a malloc'd,
 * NUL-terminated JSON answer for vrx5120_core_free; NULL only when out of
 * memory. */
VRX5120_CORE_API char* VRX5120_CORE_CALL
vrx5120_core_call(const char* request, size_t request_size,
                  const unsigned char* data, size_t data_size);
VRX5120_CORE_API void VRX5120_CORE_CALL vrx5120_core_free(char* answer);

#ifdef __cplusplus
}
#endif

#endif
