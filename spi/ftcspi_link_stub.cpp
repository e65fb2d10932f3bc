// A libFTCSPI.so to link against, never to run with: FTCSPI's two transfers
// from vrx5120/ftcspi.h, as the Windows build links an import library.
// libVRX5120.so is linked to it, so that it needs "libFTCSPI.so" and binds
// whichever one the loader finds; programs are linked against the installed
// copy (lib/vrx5120/link-only, on no run-time search path). Loaded anyway,
// every transfer fails.
#include "vrx5120/ftcspi.h"

extern "C" {

__attribute__((visibility("default"))) uint32_t SPI_Write(
    uint32_t, uint32_t*, uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t,
    uint32_t, uint32_t, uint8_t*, uint32_t, uint32_t*, uint32_t*) {
  return FTCSPI_DEVICE_NOT_OPENED;
}

__attribute__((visibility("default"))) uint32_t SPI_Read(
    uint32_t, uint32_t*, uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t,
    uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t*, uint32_t*) {
  return FTCSPI_DEVICE_NOT_OPENED;
}

}  // extern "C"
