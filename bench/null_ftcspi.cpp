/*
 * Both transfer functions bump one shared counter and leave their arguments untouched, so a read
 * fills no buffer. The counter is never reset; callers take the difference of two readings.
 */
#include "bench/null_ftcspi.h"

namespace {
uint64_t calls = 0;
}

extern "C" __attribute__((visibility("default"))) uint32_t FTCSPI_CALL
ftcspi_write(uint32_t, uint32_t*, uint32_t, uint32_t, uint32_t, uint8_t*,
             uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t, uint32_t*,
             uint32_t*) {
  ++calls;
  return 0;
}

extern "C" __attribute__((visibility("default"))) uint32_t FTCSPI_CALL
ftcspi_read(uint32_t, uint32_t*, uint32_t, uint32_t, uint32_t, uint8_t*,
            uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t*,
            uint32_t*) {
  ++calls;
  return 0;
}

extern "C" uint64_t null_ftcspi_calls(void) { return calls; }
