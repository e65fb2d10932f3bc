/*
 * A library that is not quite an FTCSPI: FTCSPI's two transfers and three of
 * its device functions, but no SPI_GetDeviceNameLocID, SPI_OpenEx or
 * SPI_InitDevice. Chosen as the FTCSPI, it must be refused with those three
 * named, never stand in for one. Every call fails.
 */
#include "vrx5120/ftcspi.h"

#ifdef _WIN32
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

EXPORT uint32_t FTCSPI_CALL SPI_Write(uint32_t a, uint32_t *b, uint32_t c,
                                      uint32_t d, uint32_t e, uint8_t *f,
                                      uint32_t g, uint32_t h, uint32_t i,
                                      uint8_t *j, uint32_t k, uint32_t *l,
                                      uint32_t *m) {
  (void)a, (void)b, (void)c, (void)d, (void)e, (void)f, (void)g, (void)h;
  (void)i, (void)j, (void)k, (void)l, (void)m;
  return FTCSPI_DEVICE_NOT_OPENED;
}

EXPORT uint32_t FTCSPI_CALL SPI_Read(uint32_t a, uint32_t *b, uint32_t c,
                                     uint32_t d, uint32_t e, uint8_t *f,
                                     uint32_t g, uint32_t h, uint32_t i,
                                     uint32_t j, uint8_t *k, uint32_t *l,
                                     uint32_t *m) {
  (void)a, (void)b, (void)c, (void)d, (void)e, (void)f, (void)g, (void)h;
  (void)i, (void)j, (void)k, (void)l, (void)m;
  return FTCSPI_DEVICE_NOT_OPENED;
}

EXPORT uint32_t FTCSPI_CALL SPI_GetNumDevices(uint32_t *count) {
  *count = 0;
  return FTCSPI_SUCCESS;
}

EXPORT uint32_t FTCSPI_CALL SPI_GetClock(uint32_t divisor, uint32_t *hz) {
  (void)divisor, (void)hz;
  return FTCSPI_DEVICE_NOT_OPENED;
}

EXPORT uint32_t FTCSPI_CALL SPI_Close(uint32_t handle) {
  (void)handle;
  return FTCSPI_INVALID_HANDLE;
}
