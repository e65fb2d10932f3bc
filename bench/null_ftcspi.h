#pragma once
// A stand-in FTCSPI that returns 0 at once and only counts its calls, so
// that a benchmark sees the library's own cost.
#include <stdint.h>

#include "spi/ftcspi.h"

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) uint64_t null_ftcspi_calls(void);

#ifdef __cplusplus
}
#endif
